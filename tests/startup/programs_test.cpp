// The built programs run as a user runs them: a second copy of terragest ends at once and
// leaves the first alone; terragest-admin's init, words and check commands.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

namespace {

// A built program, by its path in the build tree without the ".exe" Windows adds.
QString binary(const QString& relative) {
#ifdef _WIN32
    const QString suffix = u".exe"_s;
#else
    const QString suffix;
#endif
    return qEnvironmentVariable("TERRAGEST_BIN_DIR", QStringLiteral(TEST_BINARY_DIR)) + u'/' +
           relative + suffix;
}

struct Finished {
    int code = -1;
    QString out;
};

Finished admin(const QStringList& arguments) {
    QProcess p;
    p.start(binary(u"src/admin/terragest-admin"_s), arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(AdminCommands, wordsAndChecks) {
    EXPECT_EQ(admin({u"words"_s, u"1234.5"_s}).out,
              u"unamiidouasutetreizecisipatru lei si cincizeci bani\n"_s);
    struct Case {
        const char* kind;
        const char* text;
        int code;
    };
    const Case cases[] = {{"cnp", "1800101221232", 0},   {"cnp", "1800231123450", 1},
                          {"cf", "RO 1234 5674", 0},     {"cf", "97", 1},
                          {"email", "ion@yahoo.com", 0}, {"email", "ion@mail.yahoo.ro", 1},
                          {"phone", "+0722 123 456", 0}, {"phone", "0812345678", 1},
                          {"passport", "X", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(admin({u"check"_s, QLatin1String(c.kind), QLatin1String(c.text)}).code, c.code)
            << c.kind << ' ' << c.text;
}

TEST(AdminCommands, init_createsTablesPacksOnceAndResyncs) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/Data"_s;
    const Finished first = admin({u"init"_s, folder});
    ASSERT_EQ(first.code, 0);
    // A new folder: the tables and every model are written, and a model just written is not
    // called upgraded.
    for (const QString& model : QDir(folder).entryList({u"*.xls"_s, u"*.rtf"_s}, QDir::Files))
        ASSERT_TRUE(first.out.contains(u"wrote "_s + model + u'\n')) << model.toStdString();
    EXPECT_EQ(QDir(folder).entryList({u"*.xls"_s, u"*.rtf"_s}, QDir::Files).size(), 15);
    EXPECT_FALSE(first.out.contains(u"upgraded"_s)) << first.out.toStdString();
    EXPECT_TRUE(first.out.startsWith(
        u"created Log\ncreated Contract\ncreated Parcele\ncreated Plati2\nwrote "_s))
        << first.out.toStdString();
    EXPECT_TRUE(first.out.endsWith(u"packed\nIDCON=1\nIDPARC=1\nIDPLATA=1\nIDLOG=1\n"_s))
        << first.out.toStdString();
    const Finished sql =
        admin({u"sql"_s, folder, u"INSERT INTO Parcele (IDCON, IDPARC) VALUES (1, 57)"_s});
    ASSERT_EQ(sql.code, 0);
    const Finished second = admin({u"init"_s, folder});
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(second.out, u"pack not due\nIDCON=1\nIDPARC=58\nIDPLATA=1\nIDLOG=1\n"_s);
}

// A copy of the program in its own folder, with its own user folders.
class ProgramCopy {
public:
    explicit ProgramCopy(const QString& root)
        : m_root(root) {
        QDir().mkpath(root + u"/prog"_s);
        const QString built = binary(u"src/ui/terragest"_s);
        m_program = root + u"/prog/"_s + QFileInfo(built).fileName();
        // A hard link keeps the test quick; the program's folder is where the link lives.
        std::error_code linkError;
        std::filesystem::create_hard_link(built.toStdU16String(), m_program.toStdU16String(),
                                          linkError);
        if (linkError)
            QFile::copy(built, m_program);
        // A portable copy: its data folder beside it.
        QFile(root + u"/prog/Terragest.portable"_s).open(QIODevice::WriteOnly);
        m_env = QProcessEnvironment::systemEnvironment();
        // HOME too: the first start makes its backup folder there.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
            const QString folder = root + u'/' + QLatin1String(name);
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            m_env.insert(QLatin1String(name), folder);
        }
        m_env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    }
    QString program() const { return m_program; }
    QString dataFile(const QString& name) const { return m_root + u"/prog/Data/"_s + name; }
    void start(QProcess& p) const {
        p.setProcessEnvironment(m_env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(m_program, {});
    }

private:
    QString m_root;
    QString m_program;
    QProcessEnvironment m_env;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ProgramInstances, secondCopy_endsWithoutStarting_firstKeepsRunning) {
    if (!QFile::exists(binary(u"src/ui/terragest"_s)))
        GTEST_SKIP() << "the windows are not built";
    QTemporaryDir dir;
    ProgramCopy copy(dir.path());
    QProcess first;
    copy.start(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first copy has run its start-up and opened its main window when the change log holds
    // "Pornire Terragest" (the log counter has moved on from the 1 of the resync). The bounds are
    // generous: under wine on a loaded machine a start-up can take many seconds.
    for (int i = 0; i < 900 && !readAll(copy.dataFile(u"Terragest.set"_s)).contains("IDLOG=2"); ++i)
        QThread::msleep(100);
    ASSERT_TRUE(readAll(copy.dataFile(u"Terragest.set"_s)).contains("IDLOG=2"));
    const QByteArray settingsBefore = readAll(copy.dataFile(u"Terragest.set"_s));
    QFile::remove(copy.dataFile(u"LOG.DBF"_s)); // a start-up would make it again

    QProcess second;
    copy.start(second);
    ASSERT_TRUE(second.waitForFinished(90000)) << "the second copy did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // It has ended, so its start-up timer can no longer fire: what it left is final.
    EXPECT_FALSE(QFile::exists(copy.dataFile(u"LOG.DBF"_s))) << "the second copy started up";
    EXPECT_EQ(readAll(copy.dataFile(u"Terragest.set"_s)), settingsBefore);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished(5000);
    }
}

} // namespace
