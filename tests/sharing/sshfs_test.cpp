// A data folder reached through sshfs (a local sshd started by the test, the folder mounted back
// through it) is refused before anything else: terragest-admin refuses a writing statement with
// exit code 3 and says that the folder is mounted through sshfs and what to use instead, and the
// table is left as it was. Skips, saying why, where sshd, sshfs or FUSE are not available.
#include "mounts.h"

#include "store/sharedfolder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds one folder reachable by two paths: directly, and through an sshfs mount served by an sshd
// that the fixture starts with its own keys, port and configuration. The constructor works in
// steps that build on each other and records a failure as a reason, which the test turns into a
// skip. The test creates the tables by the direct path, tries to write by the mounted one, and
// judges the outcome by the direct path again.
QString findProgram(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    // sshd usually sits in an sbin folder, which an ordinary user's PATH may leave out.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {u"/usr/sbin"_s, u"/sbin"_s});
    return found;
}

// Succeeds only when the program ends normally within 60 seconds with exit code 0; one that cannot
// be started counts as a failure too. Error output is merged in, so a caller can show why it
// failed.
bool run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ok =
        p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output != nullptr)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

class SshfsFolder {
public:
    // Returning early still completes the construction, so the destructor runs and stops whatever
    // was already started.
    explicit SshfsFolder(const QString& work) {
        const QString sshd = findProgram(u"sshd"_s);
        const QString sshfs = findProgram(u"sshfs"_s);
        const QString keygen = findProgram(u"ssh-keygen"_s);
        if (sshd.isEmpty() || sshfs.isEmpty() || keygen.isEmpty()) {
            m_problem = u"sshd, sshfs or ssh-keygen is not installed"_s;
            return;
        }
        share = work + u"/share"_s;
        mount = work + u"/mnt"_s;
        QDir().mkpath(share);
        QDir().mkpath(mount);
        // host identifies the sshd and user logs in to it; ssh-keygen leaves the public half of
        // each in a .pub file beside it.
        for (const QString& key : {u"host"_s, u"user"_s})
            if (!run(keygen, {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, QString(), u"-f"_s,
                              work + u'/' + key})) {
                m_problem = u"ssh-keygen failed"_s;
                return;
            }
        QFile::copy(work + u"/user.pub"_s, work + u"/authorized"_s);
        // Listening without naming a port lets the system pick one; the probe closes first because
        // sshd has to bind that same port.
        QTcpServer probe; // a free port for sshd
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        QFile config(work + u"/sshd_config"_s);
        if (!config.open(QIODevice::WriteOnly)) {
            m_problem = u"cannot write sshd_config"_s;
            return;
        }
        // StrictModes no keeps sshd from rejecting the key file over the ownership or mode of its
        // folders, and internal-sftp needs no separate server program.
        config.write(u"Port %1\nListenAddress 127.0.0.1\nHostKey %2/host\nAuthorizedKeysFile "
                     "%2/authorized\nPidFile %2/sshd.pid\nStrictModes no\nUsePAM no\n"
                     "PasswordAuthentication no\nPermitRootLogin prohibit-password\n"
                     "Subsystem sftp internal-sftp\n"_s.arg(port)
                         .arg(work)
                         .toUtf8());
        config.close();
        QDir().mkpath(u"/run/sshd"_s); // sshd's privilege separation folder, when run as root
        m_sshd.setProcessChannelMode(QProcess::MergedChannels);
        // -D keeps sshd in the foreground, so m_sshd is the server itself and can be stopped
        // later; -e sends its log to standard error, which ends up in the reason given when the
        // mount fails.
        m_sshd.start(sshd, {u"-D"_s, u"-e"_s, u"-f"_s, config.fileName()});
        if (!m_sshd.waitForStarted(10000)) {
            m_problem = u"sshd did not start"_s;
            return;
        }
        QString said;
        // sshfs retries the connection while sshd comes up.
        const QString user = qEnvironmentVariable("USER", u"root"_s);
        const bool mounted =
            run(sshfs,
                {u"-o"_s,
                 u"IdentityFile=%1/user,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                 "BatchMode=yes,port=%2,reconnect,ConnectionAttempts=30"_s.arg(work)
                     .arg(port),
                 user + u"@127.0.0.1:"_s + share, mount},
                &said) &&
            sharingtest::isMounted(mount);
        if (!mounted)
            m_problem = u"sshfs could not mount through the test's sshd: "_s + said +
                        QString::fromLocal8Bit(m_sshd.readAll());
    }
    // Unmounts while sshd still answers, and only then stops it, asking first and killing after 10
    // seconds.
    ~SshfsFolder() {
        if (sharingtest::isMounted(mount))
            QProcess::execute(u"fusermount3"_s, {u"-u"_s, mount});
        if (m_sshd.state() != QProcess::NotRunning) {
            m_sshd.terminate();
            if (!m_sshd.waitForFinished(10000))
                m_sshd.kill();
        }
    }
    SshfsFolder(const SshfsFolder&) = delete;
    SshfsFolder& operator=(const SshfsFolder&) = delete;

    bool valid() const { return m_problem.isEmpty(); }
    const QString& problem() const { return m_problem; }
    QString share, mount;

private:
    QString m_problem;
    QProcess m_sshd;
};

TEST(SshfsFolder, isRefusedUpFront) {
    QTemporaryDir dir;
    // Declared after dir, so destroyed before it: the unmount comes before the temporary folder is
    // deleted.
    const SshfsFolder folder(dir.path());
    if (!folder.valid())
        GTEST_SKIP() << folder.problem().toStdString();
    QProcess init;
    init.start(QStringLiteral(ADMIN_FRONT), {u"init"_s, folder.share});
    ASSERT_TRUE(init.waitForFinished(60000));
    ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
    // If it stayed, the last check could not tell whether the refused statement had made one.
    QFile::remove(folder.share + u"/PREZENTA.LCK"_s); // init's own, on the folder itself
    QFile log(folder.share + u"/LOG.DBF"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray before = log.readAll();
    log.close();

    const QString problem = store::MountLockProblem(folder.mount);
    EXPECT_TRUE(problem.contains(u"sshfs"_s)) << problem.toStdString();
    QProcess sql;
    sql.start(QStringLiteral(ADMIN_FRONT),
              {u"sql"_s, folder.mount, u"INSERT INTO Log (IDLOG, ACTIUNE) VALUES (7, 'ssh')"_s});
    ASSERT_TRUE(sql.waitForFinished(60000));
    const QString err = QString::fromUtf8(sql.readAllStandardError());
    EXPECT_EQ(sql.exitCode(), 3) << err.toStdString();
    EXPECT_TRUE(err.contains(folder.mount)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"prin sshfs"_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"Ce trebuie schimbat: "_s)) << err.toStdString();
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), before);
    EXPECT_FALSE(QFile::exists(folder.share + u"/PREZENTA.LCK"_s)) << "refused before joining";
}

} // namespace
