/*
 * Runs the real client code against a running service, over TLS and plain TCP, and checks both
 * ends: what the client reports and leaves on disk, and what the service has stored. Most steps go
 * through `ask`, which makes one exchange and parses the response file; tests that expect a
 * failure call `exchange` themselves and look at the failure text. Codes and one-time passwords
 * are read from the service's outbox folder, as their owner would from the mail. A FaultProxy
 * between the two cuts or stalls the connection at a chosen byte.
 */
#include "servicekit.h"

#include "app/suggestionsender.h"
#include "dbf/table.h"
#include "platform/scriptedinteraction.h"
#include "protocol/responsefile.h"
#include "safety/backup.h"
#include "store/settings.h"

#include <gtest/gtest.h>

using namespace remotetest;
using namespace backupdtest;

namespace {

// Runs one exchange and reads its response into the temp folder.
safety::ResponseInfo ask(safety::RemoteExchange& e, const store::Environment& env,
                         const QStringList& commands, const QStringList& attachments = {},
                         const safety::RemoteIdentity& who = ana()) {
    // A failed exchange is recorded but does not stop the test: the caller goes on with an empty
    // result, and its own checks may fail after this one.
    if (!exchange(e, commands, attachments, who)) {
        ADD_FAILURE() << "exchange failed: " << e.failureText().toStdString();
        return {};
    }
    return safety::ReadResponseFile(e.responseFile(), env.tempFolder, nullptr);
}

// A deleted row stays in a DBF table with a mark on it, so the record count alone would be too
// high.
QList<dbf::Record> stockRows(const QString& table) {
    dbf::Table t(table.toStdString());
    QList<dbf::Record> rows;
    for (std::uint32_t i = 0; i < t.recordCount(); ++i)
        if (auto r = t.read(i); !r.deleted)
            rows.append(r);
    return rows;
}

} // namespace

// One long story in which every step builds on the one before: the account has to be confirmed
// before it can store, and the save listed is the one then fetched, restored and deleted.
TEST(RoundTrip, createConfirmStoreListFetchRestoreDeleteOverTls) {
    TestCertificate certificate;
    ASSERT_TRUE(certificate.made) << "the openssl command could not make a test certificate";
    RunningService service;
    // The certificate has to be in the configuration before `start`. The client is given the same
    // file below, as the one certificate it accepts.
    service.config.certificateFile = certificate.cert;
    service.config.keyFile = certificate.key;
    ASSERT_TRUE(service.start()) << service.error.toStdString();

    ProgramFolder client;
    writeAll(client.env.dataFolder + QStringLiteral("/Contract.DBF"), QByteArray(3000, 'c'));
    writeAll(client.env.dataFolder + QStringLiteral("/Terragest.set"), "[CONST]\r\n");
    // The service found through its address file, fetched over HTTPS with the same certificate.
    safety::RemoteSettings settings;
    // No host is set, so the client has to learn it from the address file before it can connect.
    settings.webBase = QStringLiteral("https://127.0.0.1:%1").arg(service->httpPort());
    settings.port = service.port();
    settings.certificateFile = certificate.cert;
    safety::RemoteExchange e(client.env, settings);

    // A new account waits for the code mailed to it.
    safety::ResponseInfo info = ask(e, client.env, {QStringLiteral("/INFO")});
    EXPECT_FALSE(info.wrongPassword);
    // The value is optional because an answer may say nothing about confirmation. Comparing with a
    // filled optional also fails when it is missing.
    ASSERT_EQ(info.unconfirmed, std::optional<bool>(true));
    const QString code = codeFromOutbox(service.config.outboxFolder());
    ASSERT_EQ(code.size(), 6);
    // Seven characters can never equal a code of six, whatever code was drawn.
    info = ask(e, client.env, {QStringLiteral("/CHECKCOD 999999x"), QStringLiteral("/INFO")});
    EXPECT_EQ(info.unconfirmed, std::optional<bool>(true)) << "a wrong code confirms nothing";
    info = ask(e, client.env, {QStringLiteral("/CHECKCOD ") + code, QStringLiteral("/INFO")});
    EXPECT_EQ(info.unconfirmed, std::optional<bool>(false));
    EXPECT_FALSE(info.createdOn.isEmpty());

    // Store a real save of the data folder.
    platform::ScriptedInteraction ui;
    safety::Backup backup(client.env, ui);
    const QString srv = client.env.tempFolder + QStringLiteral("/Srv");
    ASSERT_TRUE(backup.SaveDataToFile(srv));
    // Kept to compare with the bytes that come back from the service.
    const QByteArray saved = readAll(srv);
    info = ask(e, client.env, {QStringLiteral("/PUT_FILE Inainte de recolta")}, {srv});
    EXPECT_TRUE(info.messages.contains(QStringLiteral("Salvarea a fost primita.")));

    info = ask(e, client.env, {QStringLiteral("/GET_STOC")});
    ASSERT_EQ(info.extracted, QStringList{QStringLiteral("Stoc.dbf")});
    QList<dbf::Record> rows = stockRows(client.env.tempFolder + QStringLiteral("/Stoc.dbf"));
    ASSERT_EQ(rows.size(), 1);
    // The columns are the id, the date and the remark. std::get throws if a column changes its
    // type, so this checks the table's layout as well.
    const auto id = std::get<std::int64_t>(rows[0].values[0]);
    EXPECT_EQ(std::get<std::string>(rows[0].values[2]), "Inainte de recolta");
    EXPECT_GT(std::get<double>(rows[0].values[1]), 40000.0); // a day count since 1899

    const QString idText = QString::number(id);
    info = ask(e, client.env, {QStringLiteral("/GET_FILE ") + idText});
    ASSERT_EQ(info.extracted, QStringList{idText});
    // A fetched save arrives under its id, not under the name it was sent with.
    const QString fetched = client.env.tempFolder + QLatin1Char('/') + idText;
    EXPECT_EQ(readAll(fetched), saved);

    // Without this change, a restore that did nothing would pass the check below.
    writeAll(client.env.dataFolder + QStringLiteral("/Contract.DBF"), "changed since");
    ASSERT_TRUE(backup.RestoreFromSaveFile(fetched));
    // The file was filled with 'c' at the start, so the restored table must differ from it in this
    // one byte only.
    QByteArray detached(3000, 'c');
    detached[28] = 0; // a save holds tables detached from their index files
    EXPECT_EQ(readAll(client.env.dataFolder + QStringLiteral("/Contract.DBF")), detached);

    // The list in the same request must already lack the save, so the commands are carried out in
    // the order they are given.
    info = ask(e, client.env, {QStringLiteral("/DEL ") + idText, QStringLiteral("/GET_STOC")});
    rows = stockRows(client.env.tempFolder + QStringLiteral("/Stoc.dbf"));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(QDir(service.config.storageFolder() + QStringLiteral("/1"))
                    .entryList(QDir::Files)
                    .isEmpty());
    EXPECT_EQ(client.looseFiles(), QStringList()) << "request and response files are deleted";
}

TEST(RoundTrip, anUntrustedCertificateIsRefusedBeforeTheLogin) {
    TestCertificate certificate, other;
    ASSERT_TRUE(certificate.made && other.made);
    RunningService service;
    service.config.certificateFile = certificate.cert;
    service.config.keyFile = certificate.key;
    ASSERT_TRUE(service.start()) << service.error.toStdString();
    ProgramFolder client;
    safety::RemoteSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = service.port();
    // Neither choice vouches for the service's certificate: it signs itself for nobody in the
    // system store, and the other file belongs to a different key.
    for (const QString& pinned : {QString(), other.cert}) {
        settings.certificateFile = pinned; // the system store, or another certificate
        safety::RemoteExchange e(client.env, settings);
        EXPECT_FALSE(exchange(e, {QStringLiteral("/INFO")}));
        EXPECT_EQ(e.failureText(), safety::failure::Untrusted);
    }
    // The handshake fails before any command is sent, so no account may appear. The first half
    // guards the lookup, which is made only if there is a database file.
    EXPECT_FALSE(QFile::exists(service.config.databaseFile()) &&
                 service->store().find(QStringLiteral("ana@primarie.ro")));
}

namespace {

// A plain-TCP service, started; tweak changes the configuration first.
struct PlainService : RunningService {
    // The service starts inside the constructor, so `tweak` is the only chance to change the
    // configuration beforehand.
    explicit PlainService(const std::function<void(backupd::ServiceConfig&)>& tweak = {}) {
        config.plain = true;
        if (tweak)
            tweak(config);
        // An ASSERT returns from its function, which a constructor does not allow, so a failed
        // start is only recorded here.
        EXPECT_TRUE(start()) << error.toStdString();
    }
    // Settings for the service itself, or for a proxy in front of it.
    safety::RemoteSettings settings(quint16 via = 0) const {
        // Port 0 cannot be connected to, so it is free to mean "no proxy".
        return loopbackSettings(via ? via : port());
    }
};

} // namespace

TEST(Service, wrongPasswordsAreRefusedAndThenRateLimited) {
    PlainService s([](auto& c) { c.maxFailures = 3; });
    ProgramFolder client;
    safety::RemoteExchange e(client.env, s.settings());
    ask(e, client.env, {QStringLiteral("/INFO")}); // creates the account
    // The three failures reach the limit, so the right password that follows is refused as well.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ask(e, client.env, {QStringLiteral("/INFO")}, {}, ana(QStringLiteral("ALTA")))
                        .wrongPassword);
    const auto blocked = ask(e, client.env, {QStringLiteral("/INFO")});
    EXPECT_TRUE(blocked.wrongPassword) << "the right password is blocked too for a while";
    // The client sees a wrong password in both cases; the message is what tells the owner
    // something more.
    EXPECT_FALSE(blocked.messages.isEmpty());
}

TEST(Service, mailsAOneTimePasswordThatReplacesTheForgottenOne) {
    PlainService s;
    ProgramFolder client;
    safety::RemoteExchange e(client.env, s.settings());
    ask(e, client.env, {QStringLiteral("/INFO")});
    // Sent with a wrong password on purpose: whoever asks for this mail has forgotten the right
    // one.
    const auto sent =
        ask(e, client.env, {QStringLiteral("/EMAIL_PASS")}, {}, ana(QStringLiteral("UITATA")));
    EXPECT_EQ(sent.messages.size(), 1);
    // Sorted by name, with the newest mail expected last: the first is the confirmation code, the
    // second the password.
    QStringList mails = QDir(s.config.outboxFolder()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(mails.size(), 2);
    const QString text =
        QString::fromUtf8(readAll(s.config.outboxFolder() + QLatin1Char('/') + mails.last()));
    EXPECT_FALSE(text.contains(QStringLiteral("PAROLA1"))) << "the stored password is never mailed";
    // 27 is the length of the phrase searched for, and the 8 characters after it are the one-time
    // password. A change to the mail's wording has to be followed here.
    const QString once =
        text.mid(text.indexOf(QStringLiteral("folosinta a contului dvs.: ")) + 27, 8);
    // The order of these two checks counts: the old password is tried only after the one-time
    // password has been used.
    EXPECT_FALSE(ask(e, client.env, {QStringLiteral("/INFO")}, {}, ana(once)).wrongPassword);
    EXPECT_TRUE(ask(e, client.env, {QStringLiteral("/INFO")}).wrongPassword);
}

TEST(Service, quotaAndUnconfirmedAccountsStoreNothing) {
    // Every save below has 150 bytes and is past this quota. The first is turned away for the
    // missing confirmation, the second, once the account is confirmed, for its size.
    PlainService s([](auto& c) { c.quotaBytes = 100; });
    ProgramFolder client;
    safety::RemoteExchange e(client.env, s.settings());
    const QString srv = client.env.tempFolder + QStringLiteral("/Srv");
    writeAll(srv, QByteArray(150, 's'));
    auto info = ask(e, client.env, {QStringLiteral("/PUT_FILE a")}, {srv});
    EXPECT_TRUE(info.messages.contains(QStringLiteral("Contul nu este confirmat.")));
    ask(e, client.env, {QStringLiteral("/CHECKCOD ") + codeFromOutbox(s.config.outboxFolder())});
    // Written again so that the second upload has its file, whatever the first exchange did with
    // it.
    writeAll(srv, QByteArray(150, 's'));
    info = ask(e, client.env, {QStringLiteral("/PUT_FILE a")}, {srv});
    EXPECT_FALSE(info.messages.contains(QStringLiteral("Salvarea a fost primita.")));
    EXPECT_TRUE(s->store().files(1).isEmpty());
}

TEST(Service, answersTheAddressFileAndStoresSuggestions) {
    PlainService s;
    ProgramFolder client;
    safety::RemoteSettings settings = s.settings();
    // With no host given, the exchange can only succeed through the address file.
    settings.host.clear();
    settings.webBase = QStringLiteral("http://127.0.0.1:%1").arg(s->httpPort());
    safety::RemoteExchange e(client.env, settings);
    EXPECT_FALSE(ask(e, client.env, {QStringLiteral("/INFO")}).wrongPassword)
        << "the address file named 127.0.0.1";

    store::Settings machine(client.env);
    store::AdminSettings admin;
    platform::ScriptedInteraction ui;
    settings.suggestionBase = settings.webBase;
    app::SuggestionSender sender(machine, admin, ui, settings);
    sender.nume = QStringLiteral("Ion Pop");
    sender.comuna = QStringLiteral("RACHITENI / IASI");
    sender.telefon = QStringLiteral("0722222777");
    sender.mail = QStringLiteral("ion@primarie.ro");
    // Two lines and an ampersand: the line break and the "&" both have to survive the trip through
    // the web request.
    sender.produs = {QStringLiteral("Un raport nou, va rog"), QStringLiteral("pe judet & comuna")};
    ASSERT_TRUE(sender.send(nullptr, nullptr, nullptr, nullptr));
    // `send` only starts the work. The result may be reported once the sender has stopped running.
    ASSERT_TRUE(runUntil([&] { return !sender.running(); }));
    sender.report();
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Mesajul a fost transmis!")));
    const backupd::Suggestion stored = s->store().lastSuggestion();
    // The name is stored with the program's name in front of it.
    EXPECT_EQ(stored.name, QStringLiteral("TERRAGEST : Ion Pop"));
    EXPECT_EQ(stored.place, QStringLiteral("RACHITENI / IASI"));
    EXPECT_EQ(stored.text, QStringLiteral("Un raport nou, va rog\r\npe judet & comuna"));
}

// Cuts through the proxy: the client deletes its files and the service keeps its storage as it was.
TEST(Service, cutsMidUploadAndMidDownloadChangeNoStorage) {
    PlainService s;
    ProgramFolder client;
    {
        safety::RemoteExchange e(client.env, s.settings());
        ask(e, client.env, {QStringLiteral("/INFO")});
        ask(e, client.env,
            {QStringLiteral("/CHECKCOD ") + codeFromOutbox(s.config.outboxFolder())});
    }
    const QString srv = client.env.tempFolder + QStringLiteral("/Srv");
    writeAll(srv, QByteArray(300000, 'u'));
    for (auto fault : {FaultProxy::Fault::CutUpload, FaultProxy::Fault::CutDownload}) {
        FaultProxy proxy(s->port());
        proxy.fault = fault;
        // Half of the 300000 bytes, so the cut falls well inside the file in either direction.
        proxy.limit = 150000;
        safety::RemoteExchange e(client.env, s.settings(proxy.port()));
        const QStringList commands = fault == FaultProxy::Fault::CutUpload
                                         ? QStringList{QStringLiteral("/PUT_FILE a")}
                                         : QStringList{QStringLiteral("/GET_STOC")};
        if (fault == FaultProxy::Fault::CutDownload) {
            // Something large to fetch: one stored file, then a cut while it comes back.
            safety::RemoteExchange direct(client.env, s.settings());
            ask(direct, client.env, {QStringLiteral("/PUT_FILE big")}, {srv});
            writeAll(srv, QByteArray(300000, 'u'));
        }
        // Counted after the save for the download has been stored: 0 in the first round, 1 in the
        // second. The cut must leave each number as it is.
        const auto before = s->store().files(1).size();
        // The last stored save is looked up only in the download round; in the upload round the
        // list is empty and has no last element.
        const QStringList request =
            fault == FaultProxy::Fault::CutUpload
                ? commands
                : QStringList{QStringLiteral("/GET_FILE %1").arg(s->store().files(1).last().id)};
        EXPECT_FALSE(exchange(e, request, {srv}));
        EXPECT_TRUE(proxy.cut);
        EXPECT_EQ(e.failureText(),
                  safety::failure::Transmission + QLatin1Char('\n') + safety::failure::LinkBroken);
        EXPECT_EQ(client.looseFiles(), QStringList());
        // A download that was cut halfway must not leave its folder of parts behind.
        EXPECT_EQ(QDir(client.env.programFolder).entryList({QStringLiteral("*.parts")}, QDir::Dirs),
                  QStringList());
        EXPECT_EQ(readAll(srv), QByteArray(300000, 'u')); // the temp folder loses nothing
        EXPECT_EQ(s->store().files(1).size(), before);
        // The service may notice the broken connection later than the client does, so its work
        // folder is looked at only when no connection is open.
        ASSERT_TRUE(runUntil([&] { return s->openConnections() == 0; }));
        EXPECT_TRUE(QDir(s.config.workFolder()).entryList(QDir::Files).isEmpty());
    }
}

TEST(Service, aStalledServiceIsAForcedStop) {
    PlainService s;
    ProgramFolder client;
    FaultProxy proxy(s->port());
    proxy.fault = FaultProxy::Fault::StallDownload;
    // Three messages of 8 bytes pass, 24 in all, so the silence begins after the request was
    // accepted and before any answer.
    proxy.limit = 8 * 3; // identification request, login accepted, request accepted
    auto settings = s.settings(proxy.port());
    // The wait is short to keep the test quick, and the ping interval is far longer, so no ping
    // falls within it.
    settings.waitMilliseconds = 300;
    settings.pingMilliseconds = 100000;
    safety::RemoteExchange e(client.env, settings);
    EXPECT_FALSE(exchange(e, {QStringLiteral("/INFO")}));
    // The connection stays open but silent, which is reported differently from the broken link in
    // the test above.
    EXPECT_EQ(e.failureText(), safety::failure::Stopped);
    EXPECT_EQ(client.looseFiles(), QStringList());
}
