/*
 * Runs the backup service in the test's own event loop and drives it with real client exchanges
 * over loopback. The tests cover how certificates are judged, suggestions sent over TLS, a slow
 * answer beside a quick one, the request size limit, and the tidying done at start. In each test
 * the service's config is filled first, then start() builds the service from it, and only then are
 * port() and httpPort() asked, since the configured ports are 0. Results are checked on both sides
 * where it matters: the client's failure text, and the records in the service's store.
 */
#include "servicekit.h"

#include "app/suggestionsender.h"
#include "platform/scriptedinteraction.h"
#include "protocol/responsefile.h"
#include "store/settings.h"

#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <semaphore>

using namespace remotetest;
using namespace backupdtest;

namespace {

struct TlsService : RunningService {
    TestCertificate certificate;
    explicit TlsService(const QString& host = {})
        : certificate(host) {
        // EXPECT rather than ASSERT, because an ASSERT returns from the function and cannot be
        // used in a constructor. A failure here is recorded but the test goes on.
        EXPECT_TRUE(certificate.made) << "the openssl command could not make a test certificate";
        config.certificateFile = certificate.cert;
        config.keyFile = certificate.key;
        EXPECT_TRUE(start()) << error.toStdString();
    }
};

} // namespace

// A certificate the client does not trust, or one made for another host, is named as such.
TEST(ServiceTls, anUntrustedOrMisnamedCertificateIsSaidToBeUntrusted) {
    TlsService misnamed(QStringLiteral("backup.example"));
    TlsService proper;
    // A certificate that no service here presents. On Windows the two ready-made ones are taken in
    // turn, so proper and stranger, made one after the other, get different files (1 and 2, or 2
    // and 1).
    TestCertificate stranger;
    ASSERT_TRUE(stranger.made);
    struct Case {
        const char* name;
        quint16 port;
        QString trusted;
    } cases[] = {
        {"made for another host", misnamed.port(), misnamed.certificate.cert},
        {"signed by no one trusted", proper.port(), stranger.cert},
        {"the system store", proper.port(), QString()},
    };
    for (const Case& c : cases) {
        ProgramFolder client;
        safety::RemoteSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = c.port;
        settings.certificateFile = c.trusted;
        safety::RemoteExchange e(client.env, settings);
        EXPECT_FALSE(exchange(e, {QStringLiteral("/INFO")})) << c.name;
        EXPECT_EQ(e.failureText(), safety::failure::Untrusted) << c.name;
    }
    // A service that is not there at all is still no answer.
    ProgramFolder client;
    safety::RemoteSettings gone;
    gone.host = QStringLiteral("127.0.0.1");
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    // Read before close(), since a server that no longer listens reports port 0. The brief listen
    // finds a port that was free a moment ago.
    gone.port = closed.serverPort();
    closed.close();
    safety::RemoteExchange e(client.env, gone);
    EXPECT_FALSE(exchange(e, {QStringLiteral("/INFO")}));
    // The connection fails before any certificate is shown, so the text must differ from
    // Untrusted.
    EXPECT_EQ(e.failureText(), safety::failure::NoAnswer);
}

// The suggestion sender trusts the certificate the backup exchange trusts.
TEST(ServiceTls, suggestionsReachASelfHostedServiceOverTls) {
    TlsService service;
    ProgramFolder client;
    store::Settings machine(client.env);
    store::AdminSettings admin;
    platform::ScriptedInteraction ui;
    safety::RemoteSettings settings;
    // Suggestions go to the HTTP listener, which has its own port, not to the one the backup
    // exchange uses.
    settings.suggestionBase = QStringLiteral("https://127.0.0.1:%1").arg(service->httpPort());
    settings.certificateFile = service.certificate.cert;
    app::SuggestionSender sender(machine, admin, ui, settings);
    sender.nume = QStringLiteral("Ion Pop");
    sender.comuna = QStringLiteral("RACHITENI / IASI");
    sender.telefon = QStringLiteral("0722222777");
    sender.mail = QStringLiteral("ion@primarie.ro");
    sender.produs = {QStringLiteral("Un raport nou, va rog")};
    ASSERT_TRUE(sender.send(nullptr, nullptr, nullptr, nullptr));
    // send() only starts the work. The event loop has to turn until running() is false, and
    // report() then shows the outcome in ui.
    ASSERT_TRUE(runUntil([&] { return !sender.running(); }));
    sender.report();
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Mesajul a fost transmis!")))
        << ui.lastText().toStdString();
    // Read from the service's own store, so the success message is backed by a suggestion that
    // really arrived.
    EXPECT_EQ(service->store().lastSuggestion().place, QStringLiteral("RACHITENI / IASI"));
}

// While one request is being answered (a password being hashed), other clients are served.
TEST(ServiceLoad, aSlowAnswerDoesNotHoldUpOtherClients) {
    RunningService service;
    service.config.plain = true;
    ASSERT_TRUE(service.start()) << service.error.toStdString();
    std::binary_semaphore release(0);
    std::atomic<bool> blocking{false};
    std::atomic<bool> firstCall{true};
    // The first answer stops inside the handler until released (capped, so a fault ends too).
    service->handler().setClock([&] {
        // exchange(false) gives true to one caller only, so just the first clock reading waits.
        // Later ones, the quick client's included, go straight to the current time.
        if (firstCall.exchange(false)) {
            blocking = true;
            release.try_acquire_for(std::chrono::seconds(20));
        }
        return QDateTime::currentSecsSinceEpoch();
    });
    ProgramFolder slowClient, quickClient;
    safety::RemoteExchange slow(slowClient.env, loopbackSettings(service.port()));
    bool slowDone = false;
    QObject::connect(&slow, &safety::RemoteExchange::finished, &slow, [&] { slowDone = true; });
    slow.start(ana(), {QStringLiteral("/INFO")});
    // The quick client must not start earlier: its request could then be the one to read the clock
    // first, and the wrong client would be held.
    ASSERT_TRUE(runUntil([&] { return blocking.load(); }));

    safety::RemoteExchange quick(quickClient.env, loopbackSettings(service.port()));
    // A second identity, so the quick client does not share an account with the one being held.
    const bool quickOk = exchange(quick, {QStringLiteral("/INFO")}, {},
                                  {QStringLiteral("ion@primarie.ro"), QStringLiteral("P2"),
                                   QStringLiteral("Comuna"), QStringLiteral("Iasi")});
    EXPECT_TRUE(quickOk) << quick.failureText().toStdString();
    // Checked before the release; afterwards slowDone could turn true at any moment and the check
    // would prove nothing.
    EXPECT_FALSE(slowDone) << "the quick client finished while the slow one was still answered";
    release.release();
    EXPECT_TRUE(runUntil([&] { return slowDone; }));
    EXPECT_TRUE(slow.failureText().isEmpty()) << slow.failureText().toStdString();
}

TEST(ServiceLimits, aRequestOverTheLimitIsRefusedWithTheLimit) {
    RunningService service;
    service.config.plain = true;
    service.config.maxRequestBytes = 1 << 20;
    ASSERT_TRUE(service.start()) << service.error.toStdString();
    ProgramFolder client;
    safety::RemoteExchange e(client.env, loopbackSettings(service.port()));
    const QString srv = client.env.tempFolder + QStringLiteral("/Srv");
    // 2 << 20 is 2097152 bytes against a limit of 1 << 20, or 1048576, so the file alone is over
    // it whatever the request adds around it.
    writeAll(srv, QByteArray(2 << 20, 's'));
    EXPECT_FALSE(exchange(e, {QStringLiteral("/PUT_FILE a")}, {srv}));
    // The server's sentence follows the general transmission text on a new line, with the limit
    // given in whole megabytes: 1048576 bytes reads as 1 MB.
    EXPECT_EQ(e.failureText(), safety::failure::Transmission + QLatin1Char('\n') +
                                   QStringLiteral("Salvarea depaseste limita serverului de 1 MB."));
}

// What a killed service left behind is put right when it starts again.
TEST(ServiceStart, reconcilesStorageAndEmptiesTheWorkFolder) {
    QTemporaryDir data;
    qint64 kept = 0;
    {
        RunningService first;
        // Replaces the whole config, so it has to come before plain is set. Both services then
        // work over the same data folder, which outlives the first one.
        first.config = testConfig(data.path());
        first.config.plain = true;
        ASSERT_TRUE(first.start()) << first.error.toStdString();
        ProgramFolder client;
        safety::RemoteExchange e(client.env, loopbackSettings(first.port()));
        ASSERT_TRUE(confirmAccount(e, client.env, first.config.outboxFolder()));
        const QString srv = client.env.tempFolder + QStringLiteral("/Srv");
        writeAll(srv, "a save");
        ASSERT_TRUE(exchange(e, {QStringLiteral("/PUT_FILE a")}, {srv}));
        kept = first->store().files(1).first().id;
        // A record left without its bytes.
        first->store().addFile({0, 1, 0, QStringLiteral("lost"), 10}, [](qint64) { return true; });
    }
    const backupd::ServiceConfig config = testConfig(data.path());
    // Account 1 is the one confirmed above, the first in a new store. Its folder gets a file whose
    // number matches no record, the reverse of the "lost" record.
    writeAll(config.storageFolder() + QStringLiteral("/1/999"), "no record");
    QDir().mkpath(config.workFolder() + QStringLiteral("/request-dead"));
    writeAll(config.workFolder() + QStringLiteral("/request-dead/a0"), QByteArray(5000, 'w'));

    RunningService again;
    again.config = config;
    again.config.plain = true;
    ASSERT_TRUE(again.start()) << again.error.toStdString();
    // ASSERT, because first() on an empty list is not allowed. One record left means "lost" is
    // gone, and the id below shows that the real save is the one that stayed.
    ASSERT_EQ(again->store().files(1).size(), 1);
    EXPECT_EQ(again->store().files(1).first().id, kept);
    EXPECT_FALSE(QFile::exists(config.storageFolder() + QStringLiteral("/1/999")));
    EXPECT_TRUE(QDir(config.workFolder()).isEmpty());
}
