#pragma once
// A terragest-backupd running in the test's own event loop on 127.0.0.1, with the cheapest hash
// cost and its data in a temporary folder; over TLS with a certificate made for the test by the
// openssl command (on Windows, one of those the build made: TEST_CERTIFICATES), or over plain TCP.

#include "backupd/backupservice.h"
#include "protocol/responsefile.h"
#include "remote/remotekit.h"

#include <QProcess>
#include <sodium.h>

#include <memory>

namespace backupdtest {

struct TestCertificate {
    QTemporaryDir dir;
    QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QString key = dir.filePath(QStringLiteral("key.pem"));
    bool made = false;
    // Made for 127.0.0.1 and localhost, or for `host` only.
    explicit TestCertificate(const QString& host = {}) {
        const QString subject =
            host.isEmpty() ? QStringLiteral("/CN=127.0.0.1") : QStringLiteral("/CN=") + host;
        const QString names = host.isEmpty()
                                  ? QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")
                                  : QStringLiteral("subjectAltName=DNS:") + host;
#ifdef _WIN32
#ifdef TEST_CERTIFICATES
        // Windows has no openssl command: the build made two certificates for 127.0.0.1, taken
        // in turn, and one for backup.example.
        static int taken = 0;
        const QString n = host.isEmpty() ? QString::number(taken++ % 2 + 1) : host;
        const QString from = QStringLiteral(TEST_CERTIFICATES "/");
        made = QFile::copy(from + QStringLiteral("cert") + n + QStringLiteral(".pem"), cert) &&
               QFile::copy(from + QStringLiteral("key") + n + QStringLiteral(".pem"), key);
#endif
#else
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       subject, QStringLiteral("-addext"), names});
        made = openssl.waitForFinished(60000) && openssl.exitCode() == 0;
#endif
    }
};

inline backupd::ServiceConfig testConfig(const QString& folder) {
    backupd::ServiceConfig c;
    c.dataFolder = folder;
    c.listenHost = c.httpHost = QStringLiteral("127.0.0.1");
    c.listenPort = c.httpPort = 0;
    c.hashCost.operations = crypto_pwhash_OPSLIMIT_MIN;
    c.hashCost.memory = crypto_pwhash_MEMLIMIT_MIN;
    return c;
}

// The confirmation code of the newest mail in the outbox.
inline QString codeFromOutbox(const QString& outbox) {
    QStringList mails = QDir(outbox).entryList(QDir::Files, QDir::Name);
    if (mails.isEmpty())
        return {};
    const QString text =
        QString::fromUtf8(remotetest::readAll(outbox + QLatin1Char('/') + mails.last()));
    const qsizetype at = text.indexOf(QStringLiteral("este: "));
    return at < 0 ? QString() : text.mid(at + 6, 6);
}

// A service over a data folder of its own. Set what the test needs in config (plain TCP, the
// certificate files) before start().
struct RunningService {
    QTemporaryDir data;
    backupd::ServiceConfig config = testConfig(data.path());
    std::unique_ptr<backupd::BackupService> service;
    QString error;

    // False, with the reason in error, when the service could not listen.
    bool start() {
        service = std::make_unique<backupd::BackupService>(config);
        return service->start(error);
    }
    quint16 port() const { return service->port(); }
    backupd::BackupService* operator->() const { return service.get(); }
};

// Creates the identity's account (its first /INFO) and confirms it with the code mailed to the
// outbox; the first response is read into the client's temp folder, the second is left to the
// caller.
inline bool confirmAccount(safety::RemoteExchange& e, const store::Environment& client,
                           const QString& outbox) {
    if (!remotetest::exchange(e, {QStringLiteral("/INFO")}))
        return false;
    safety::ReadResponseFile(e.responseFile(), client.tempFolder, nullptr);
    return remotetest::exchange(e, {QStringLiteral("/CHECKCOD ") + codeFromOutbox(outbox)});
}

} // namespace backupdtest
