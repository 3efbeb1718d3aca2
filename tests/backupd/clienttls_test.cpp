// The program's TLS client (RemoteExchange with the settings' certificate) against a TLS server
// nobody here wrote: OpenSSL's s_server, run as a program of its own. The service's own TLS is
// tested beside it; this one holds on every system that can run the openssl program, Windows
// included, where it runs as a Unix program started by wine.

#include "servicekit.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace remotetest;
using namespace backupdtest;

namespace {

// The shell (bash) that starts the openssl program, as this build reaches it; empty when the
// openssl program is not there.
QString shellProgram() {
#ifdef _WIN32
    // Wine starts a Unix program given by its path on the drive that maps the Unix root.
    const QString root = QStringLiteral("Z:");
#else
    const QString root;
#endif
    return QFile::exists(root + QStringLiteral("/usr/bin/openssl"))
               ? root + QStringLiteral("/bin/bash")
               : QString();
}

// The path a Unix program reads a file by: under wine the drive of the Unix root is dropped.
QString unixPath(QString path) {
    if (path.startsWith(QStringLiteral("Z:"), Qt::CaseInsensitive))
        path.remove(0, 2);
    return path;
}

// A certificate and its key, by the paths the openssl program reads them from.
struct ServerCertificate {
    QString cert;
    QString key;
};

// Three self-signed certificates: two for 127.0.0.1 and one for backup.example. On Windows
// those the build made (their Unix paths, which the openssl program reads as they are).
struct Certificates {
#ifdef _WIN32
    static ServerCertificate built(const QString& n) {
        const QString from = QStringLiteral(TEST_CERTIFICATES "/");
        return {from + QStringLiteral("cert") + n + QStringLiteral(".pem"),
                from + QStringLiteral("key") + n + QStringLiteral(".pem")};
    }
    ServerCertificate given = built(QStringLiteral("1"));
    ServerCertificate stranger = built(QStringLiteral("2"));
    ServerCertificate misnamed = built(QStringLiteral("backup.example"));
    bool made =
        QFile::exists(given.cert) && QFile::exists(stranger.cert) && QFile::exists(misnamed.cert);
#else
    TestCertificate first, second, third{QStringLiteral("backup.example")};
    ServerCertificate given{first.cert, first.key};
    ServerCertificate stranger{second.cert, second.key};
    ServerCertificate misnamed{third.cert, third.key};
    bool made = first.made && second.made && third.made;
#endif
};

// `openssl s_server` on 127.0.0.1 with one certificate, for one connection: what it receives
// over TLS comes out in its output file, what is appended to its input file goes to the client.
// It talks through files and ends by itself (after its one connection, or at the latest after
// four minutes), since wine gives a Unix program neither the pipes nor the end a Windows program
// gets from QProcess.
class OpenSslServer {
public:
    // False when it did not listen: on a port taken meanwhile it tries another.
    bool start(const QString& shell, const ServerCertificate& certificate) {
        if (!m_dir.isValid())
            return false;
        QFile(input()).open(QIODevice::WriteOnly);
        const QString script = QStringLiteral(
            "cd \"$0\" || exit\n"
            // Under wine it inherits descriptors of the test's runner, which would wait for it.
            "for fd in /proc/$$/fd/*; do fd=${fd##*/}; [ \"$fd\" -gt 2 ] && eval \"exec $fd>&-\"; "
            "done 2>/dev/null\n"
            "exec >out 2>&1 </dev/null; mkfifo feed || exit; exec 3<>feed; rm feed\n"
            "tail -f in >&3 &\n"
            "timeout 240 /usr/bin/openssl s_server -accept 127.0.0.1:$1 -naccept 1 "
            "-cert \"$2\" -key \"$3\" <&3\n"
            "echo \"s_server ended: $?\"; kill $!");
        for (int attempt = 0; attempt < 5; ++attempt) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            port = probe.serverPort();
            probe.close();
            QFile::remove(m_dir.filePath(QStringLiteral("out")));
            QProcess::startDetached(shell, {QStringLiteral("-c"), script, unixPath(m_dir.path()),
                                            QString::number(port), unixPath(certificate.cert),
                                            unixPath(certificate.key)});
            if (runUntil([this] { return saw("ACCEPT") || ended(); }, 60000) && saw("ACCEPT"))
                return true;
            runUntil([this] { return ended(); }, 60000);
        }
        return false;
    }
    // Whether its output (what it says and what the client sent) holds `bytes`.
    bool saw(QByteArrayView bytes) { return output().contains(bytes); }
    bool ended() { return saw("s_server ended"); }
    QByteArray output() { return readAll(m_dir.filePath(QStringLiteral("out"))); }
    void send(safety::PacketType type) {
        QFile in(input());
        EXPECT_TRUE(in.open(QIODevice::Append) && in.write(safety::encodePacket(type)) > 0);
    }

    quint16 port = 0;

private:
    QString input() const { return m_dir.filePath(QStringLiteral("in")); }

#ifdef _WIN32
    // A folder the Unix programs reach by the same name: beside the build's certificates.
    QTemporaryDir m_dir{QStringLiteral(TEST_CERTIFICATES "/../clienttls-XXXXXX")};
#else
    QTemporaryDir m_dir;
#endif
};

} // namespace

// The certificate the settings name is trusted, and the whole client protocol runs over the
// session: the login strings and the offer of the request reach the server. A stranger's
// certificate, or the right one made for another host, is refused before anything is sent.
TEST(ClientTls, ourClientTrustsOnlyTheGivenCertificateOfAnOpenSslServer) {
    const QString shell = shellProgram();
    if (shell.isEmpty())
        GTEST_SKIP() << "no openssl program to serve TLS";
    Certificates certificates;
    ASSERT_TRUE(certificates.made) << "the test certificates could not be made";
    struct Case {
        const char* name;
        const ServerCertificate& served;
        QString trusted;
        bool trustedBack;
    } cases[] = {
        {"the certificate it is given", certificates.given, certificates.given.cert, true},
        {"a stranger's certificate", certificates.given, certificates.stranger.cert, false},
        {"a certificate made for another host", certificates.misnamed, certificates.misnamed.cert,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSslServer server;
        ASSERT_TRUE(server.start(shell, c.served)) << server.output().toStdString();
        ProgramFolder client;
        safety::RemoteSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = server.port;
        settings.certificateFile = c.trusted;
        settings.waitMilliseconds = 120000;
        settings.pingMilliseconds = 120000;
        safety::RemoteExchange e(client.env, settings);
        bool finished = false;
        QObject::connect(&e, &safety::RemoteExchange::finished, &e, [&] { finished = true; });
        e.start(ana(), {QStringLiteral("/INFO")});
        if (c.trustedBack) {
            // The handshake is done when the server names the cipher; then it asks the client
            // who it is, lets it in and refuses its request.
            ASSERT_TRUE(runUntil([&] { return server.saw("CIPHER is") || finished; }, 120000));
            ASSERT_FALSE(finished) << e.failureText().toStdString();
            server.send(safety::PacketType::IdentifyRequest);
            const QByteArray login = safety::encodeLoginString(loginUserName(ana()));
            EXPECT_TRUE(runUntil([&] { return server.saw(login) || finished; }, 120000));
            EXPECT_TRUE(server.saw(login)) << server.output().toStdString();
            server.send(safety::PacketType::LoginAccepted);
            EXPECT_TRUE(runUntil([&] { return server.saw("\"trimit\"") || finished; }, 120000));
            EXPECT_TRUE(server.saw("\"trimit\"")) << server.output().toStdString();
            server.send(safety::PacketType::OfferRefused);
            ASSERT_TRUE(runUntil([&] { return finished; }, 120000));
            EXPECT_EQ(e.failureText(), safety::failure::Transmission)
                << "refused after the login, not before";
        } else {
            ASSERT_TRUE(runUntil([&] { return finished; }, 120000));
            EXPECT_EQ(e.failureText(), safety::failure::Untrusted) << server.output().toStdString();
        }
        EXPECT_EQ(client.looseFiles(), QStringList()) << "request and response files are deleted";
        EXPECT_TRUE(runUntil([&] { return server.ended(); }, 120000))
            << "the server ends with its one connection";
    }
}
