/*
 * Runs a real RemoteExchange over loopback sockets against scripted services and checks what went
 * over the wire, the final state, the failure text and the files left behind. A test sets up a
 * program folder, starts a service or proxy on a free port, sets its mode, and then runs one
 * exchange through the event loop until its finished signal. The service log shows the packet
 * order, with ">" for what the service sent and "<" for what it received. Mode, response and fault
 * have to be set before the exchange starts, because the service and proxy read them while it
 * runs.
 */
#include "protocol/exchangefile.h"
#include "protocol/responsefile.h"
#include "protocol/responsesplitter.h"
#include "remotekit.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace remotetest;
using safety::RemoteExchange;

namespace {

// Commands plus an attachment that make a request file of exactly `total` bytes.
QString attachmentFor(const ProgramFolder& folder, qint64 total, const QString& command) {
    // The fixed part counts each line end as two bytes: "/PUT_FILE x" gives 11 + 2 + 28 = 41, so a
    // total of 150000 needs an attachment of 149959 bytes. The placeholder 100000 stands only for
    // the width of the number, so the sum is right only while the attachment size has six digits.
    const qint64 head = command.size() + 2 + QByteArray("#ATTACH Srv : 100000\r\n/END\r\n").size();
    const QString srv = folder.dir.filePath(QStringLiteral("Srv"));
    QFile f(srv);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(total - head, 's'));
    return srv;
}

} // namespace

// The upload waits for a NextBlock (1) after each block but the last, which is answered by
// StreamComplete (20). The block sizes are 65535 + 65535 + 18930 = 150000. The second half of the
// log is the download: offer, acceptance, one block, and the client's own StreamComplete.
TEST(Exchange, aRequestOf150000BytesGoesOutIn65535Blocks) {
    ProgramFolder folder;
    FakeService service;
    RemoteExchange e(folder.env, loopbackSettings(service.port()));
    const QString command = QStringLiteral("/PUT_FILE x");
    ASSERT_TRUE(exchange(e, {command}, {attachmentFor(folder, 150000, command)}));
    const QString expected =
        QStringLiteral(">12 <11 >18 <2 >5 <19:65535 >1 <19:65535 >1 <19:18930 >20 >2 <5 >19 <20");
    EXPECT_EQ(service.log.join(QLatin1Char(' ')), expected);
    EXPECT_EQ(service.request.size(), 150000);
    EXPECT_EQ(e.state(), RemoteExchange::State::Received);
    EXPECT_EQ(readAll(e.responseFile()), service.response);
    // The request file is temporary and has to be gone once the exchange has succeeded.
    EXPECT_FALSE(QFile::exists(folder.dir.filePath(QStringLiteral("Comanda0cmd"))));
}

// The second login string has fixed columns: the password padded to 40 characters, then
// "unit/county" in the remaining 100. The service cuts it by position, so a change of padding
// moves the unit.
TEST(Exchange, loginStringsCarryTheAccountAndTheUnit) {
    ProgramFolder folder;
    FakeService service;
    RemoteExchange e(folder.env, loopbackSettings(service.port()));
    ASSERT_TRUE(exchange(e, {QStringLiteral("/INFO")}));
    EXPECT_EQ(service.user, QStringLiteral("047ana@primarie.ro"));
    EXPECT_EQ(service.room.size(), 140);
    EXPECT_EQ(service.room.left(40), QStringLiteral("PAROLA1").leftJustified(40));
    EXPECT_EQ(service.room.mid(40).trimmed(), QStringLiteral("Comuna Test/Iasi"));
    EXPECT_TRUE(service.request.startsWith("/INFO\r\n/END\r\n"));
}

// The text depends on how far the exchange got. A refused login counts as no answer, a connection
// closed after the offer as a broken link, and silence after a confirmed request as a stop.
TEST(Exchange, failuresGiveTheirTextsAndLeaveNoFiles) {
    struct Case {
        const char* name;
        FakeService::Mode mode;
        QString text;
    } cases[] = {
        {"login refused", FakeService::Mode::RefuseLogin, safety::failure::NoAnswer},
        {"zero-byte offer then close", FakeService::Mode::ZeroOffer,
         safety::failure::Transmission + QLatin1Char('\n') + safety::failure::LinkBroken},
        {"no response after the login", FakeService::Mode::Silent, safety::failure::Stopped},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        FakeService service;
        service.mode = c.mode;
        auto settings = loopbackSettings(service.port());
        // The service sends nothing more in Silent mode, so this wait is what ends that case; a
        // short value keeps the test quick.
        settings.waitMilliseconds = 300; // stands for the 60 seconds
        RemoteExchange e(folder.env, settings);
        EXPECT_FALSE(exchange(e, {QStringLiteral("/INFO")})) << c.name;
        EXPECT_EQ(e.failureText(), c.text) << c.name;
        EXPECT_EQ(e.state(), RemoteExchange::State::Ended) << c.name;
        EXPECT_EQ(folder.looseFiles(), QStringList()) << c.name;
    }
}

// No host is set, so the address has to come from the web base. One case has no base at all and
// the other points at a loopback port where nothing is expected to listen; both must end with the
// same text.
TEST(Exchange, noServiceAddressMeansNoInternet) {
    ProgramFolder folder;
    for (const QString& web : {QString(), QStringLiteral("http://127.0.0.1:1")}) {
        safety::RemoteSettings settings;
        settings.webBase = web;
        RemoteExchange e(folder.env, settings);
        EXPECT_FALSE(exchange(e, {QStringLiteral("/INFO")}));
        EXPECT_EQ(e.failureText(), safety::failure::NoInternet) << web.toStdString();
    }
}

// Two failures before the login get different texts: a connection that opens but stays quiet runs
// out of time, while a refused connection is reported at once as no answer.
TEST(Exchange, aClosedPortIsNoAnswerAndAStalledLoginIsWaitedOut) {
    ProgramFolder folder;
    QTcpServer silent; // accepts, never asks for the identification
    silent.listen(QHostAddress::LocalHost, 0);
    auto settings = loopbackSettings(silent.serverPort());
    settings.waitMilliseconds = 200;
    RemoteExchange stalled(folder.env, settings);
    EXPECT_FALSE(exchange(stalled, {QStringLiteral("/INFO")}));
    EXPECT_EQ(stalled.failureText(), safety::failure::WaitedOut);

    // The port is read before close(), since a closed server no longer reports one. Reusing a port
    // that was just released gives an address that refuses connections.
    const quint16 closedPort = silent.serverPort();
    silent.close();
    RemoteExchange refused(folder.env, loopbackSettings(closedPort));
    EXPECT_FALSE(exchange(refused, {QStringLiteral("/INFO")}));
    EXPECT_EQ(refused.failureText(), safety::failure::NoAnswer);
}

TEST(Exchange, stopAfterTheLoginIsAForcedStop) {
    ProgramFolder folder;
    FakeService service;
    service.mode = FakeService::Mode::Silent;
    RemoteExchange e(folder.env, loopbackSettings(service.port()));
    bool finished = false;
    QObject::connect(&e, &RemoteExchange::finished, &e, [&] { finished = true; });
    e.start({QStringLiteral("a@b.ro"), QStringLiteral("P"), {}, {}}, {QStringLiteral("/INFO")});
    // The service logs ">20" once it holds the whole request. In Silent mode no offer follows, so
    // the exchange is still waiting when stop() is called.
    ASSERT_TRUE(runUntil([&] { return service.log.contains(QStringLiteral(">20")); }));
    e.stop();
    // No event loop runs between stop() and this check, so finished has to be emitted from inside
    // stop() itself.
    EXPECT_TRUE(finished);
    EXPECT_EQ(e.failureText(), safety::failure::Stopped);
}

// FakeService logs a ping but has no branch that answers it. The connection stays open, so only
// the missing replies can tell the client that the link is dead.
TEST(Exchange, unansweredPingsEndTheExchange) {
    ProgramFolder folder;
    FakeService service; // answers no ping
    service.mode = FakeService::Mode::Silent;
    auto settings = loopbackSettings(service.port());
    settings.pingMilliseconds = 50;
    RemoteExchange e(folder.env, settings);
    EXPECT_FALSE(exchange(e, {QStringLiteral("/INFO")}));
    EXPECT_EQ(e.failureText(),
              safety::failure::Transmission + QLatin1Char('\n') + safety::failure::LinkBroken);
    EXPECT_TRUE(service.log.contains(QStringLiteral("<9")));
}

TEST(Exchange, hostilePacketLengthFromTheServiceEndsIt) {
    ProgramFolder folder;
    QTcpServer hostile;
    hostile.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&hostile, &QTcpServer::newConnection, &hostile, [&] {
        QByteArray bad;
        // A packet's length includes its own eight-byte header, so 4 can never be valid. The type
        // 12 that follows is the normal identification request, which leaves the length as the
        // only reason to fail.
        safety::appendInt32(bad, 4);
        safety::appendInt32(bad, 12);
        hostile.nextPendingConnection()->write(bad);
    });
    RemoteExchange e(folder.env, loopbackSettings(hostile.serverPort()));
    EXPECT_FALSE(exchange(e, {QStringLiteral("/INFO")}));
    EXPECT_EQ(e.failureText(), safety::failure::NoAnswer);
}

TEST(Exchange, survivesSplitAndJoinedPacketsThroughAProxy) {
    for (auto fault : {FaultProxy::Fault::SingleBytes, FaultProxy::Fault::Bursts}) {
        ProgramFolder folder;
        FakeService service;
        service.response =
            "/PASS OK\r\n#ATTACH Stoc.dbf : 2000\r\n/END\r\n" + QByteArray(2000, 'q');
        FaultProxy proxy(service.port());
        // The proxy picks its timer interval when the client connects, so the fault must be set
        // before the exchange starts.
        proxy.fault = fault;
        RemoteExchange e(folder.env, loopbackSettings(proxy.port()));
        ASSERT_TRUE(exchange(e, {QStringLiteral("/GET_STOC")})) << e.failureText().toStdString();
        // Reading the response is a separate step from receiving it: the exchange only delivers
        // the file, and this call moves the attachments into the temp folder.
        const safety::ResponseInfo info =
            safety::ReadResponseFile(e.responseFile(), folder.env.tempFolder, nullptr);
        EXPECT_EQ(info.extracted, QStringList{QStringLiteral("Stoc.dbf")});
        EXPECT_EQ(readAll(folder.env.tempFolder + QStringLiteral("/Stoc.dbf")),
                  QByteArray(2000, 'q'));
    }
}

// A save comes over several blocks, its attachments split as they arrive: the key lines stay in
// the response file, each attachment is written once, into its own file, whole.
TEST(Exchange, attachmentsAcrossBlocksAreWrittenStraightIntoTheirFiles) {
    ProgramFolder folder;
    FakeService service;
    // The save changes letter after 70000 bytes, so a lost, repeated or misplaced piece shows up
    // in the comparison; a run of one letter could hide a swap.
    const QByteArray save = QByteArray(70000, 's') + QByteArray(30000, 't'), stock(80000, 'q');
    const QByteArray head =
        "/PASS OK\r\n#ATTACH 15 : 100000\r\n#ATTACH Stoc.dbf : 80000\r\n/END\r\n";
    service.response = head + save + stock;
    RemoteExchange e(folder.env, loopbackSettings(service.port()));
    ASSERT_TRUE(exchange(e, {QStringLiteral("/GET_FILE 15")})) << e.failureText().toStdString();
    EXPECT_EQ(readAll(e.responseFile()), head);
    // Until the response is read, the attachments wait in a folder derived from the response
    // file's name, and the temp folder is untouched.
    const QString parts = safety::attachmentFolderOf(e.responseFile());
    EXPECT_EQ(readAll(parts + QStringLiteral("/15")), save);
    EXPECT_EQ(readAll(parts + QStringLiteral("/Stoc.dbf")), stock);
    writeAll(folder.env.tempFolder + QStringLiteral("/old.txt"), "old");
    const safety::ResponseInfo info =
        safety::ReadResponseFile(e.responseFile(), folder.env.tempFolder, nullptr);
    EXPECT_EQ(info.extracted, (QStringList{QStringLiteral("15"), QStringLiteral("Stoc.dbf")}));
    // The list no longer holds old.txt: a response with attachments replaces the temp folder's
    // content instead of adding to it.
    EXPECT_EQ(QDir(folder.env.tempFolder).entryList(QDir::Files),
              (QStringList{QStringLiteral("15"), QStringLiteral("Stoc.dbf")}));
    EXPECT_EQ(readAll(folder.env.tempFolder + QStringLiteral("/15")), save);
    EXPECT_FALSE(QFileInfo::exists(parts));
}

// A response cut inside its attachments is a transmission error; what was split off goes and
// the temp folder keeps what it had.
TEST(Exchange, aResponseCutInsideAnAttachmentLeavesNothing) {
    // The limit counts everything the proxy sends down, packet headers and login answers included.
    // Four bare packets take 32 bytes, so 40 ends inside the offer, before any response byte;
    // 70000 falls in the first attachment and 140000 in the second.
    for (const qint64 limit : {qint64(40), qint64(70000), qint64(140000)}) {
        ProgramFolder folder;
        writeAll(folder.env.tempFolder + QStringLiteral("/old.txt"), "old");
        FakeService service;
        service.response =
            "#ATTACH 15 : 100000\r\n#ATTACH Stoc.dbf : 80000\r\n/END\r\n" + QByteArray(180000, 's');
        FaultProxy proxy(service.port());
        proxy.fault = FaultProxy::Fault::CutDownload;
        proxy.limit = limit;
        RemoteExchange e(folder.env, loopbackSettings(proxy.port()));
        EXPECT_FALSE(exchange(e, {QStringLiteral("/GET_FILE 15")})) << limit;
        // Shows that the failure came from the planned cut and not from an earlier error with the
        // same text.
        EXPECT_TRUE(proxy.cut) << limit;
        EXPECT_EQ(e.failureText(),
                  safety::failure::Transmission + QLatin1Char('\n') + safety::failure::LinkBroken)
            << limit;
        EXPECT_EQ(folder.looseFiles(), QStringList()) << limit;
        EXPECT_EQ(QDir(folder.env.programFolder).entryList({QStringLiteral("*.parts")}, QDir::Dirs),
                  QStringList())
            << limit;
        EXPECT_EQ(QDir(folder.env.tempFolder).entryList(QDir::Files),
                  QStringList{QStringLiteral("old.txt")})
            << limit;
    }
}

// The service skips StreamComplete and goes straight to its offer. The request file must still be
// deleted, leaving the response as the only loose file.
TEST(Exchange, anAnswerBeforeTheConfirmationStillDeletesTheRequestFile) {
    ProgramFolder folder;
    FakeService service;
    service.mode = FakeService::Mode::AnswerUnconfirmed;
    RemoteExchange e(folder.env, loopbackSettings(service.port()));
    ASSERT_TRUE(exchange(e, {QStringLiteral("/INFO")}));
    EXPECT_EQ(folder.looseFiles(), QStringList{QFileInfo(e.responseFile()).fileName()});
}

TEST(Exchange, aServiceThatStaysOpenAfterACompleteResponseIsLeftByTheClient) {
    ProgramFolder folder;
    FakeService service;
    service.mode = FakeService::Mode::KeepOpen;
    auto settings = loopbackSettings(service.port());
    // The client waits this long for the service to close after a complete response, then closes
    // the connection itself.
    settings.closeGraceMilliseconds = 50;
    // Ten minutes is far beyond the 30-second cap of runUntil, so unanswered pings cannot be what
    // ends the connection here.
    settings.pingMilliseconds = 600000;
    RemoteExchange e(folder.env, settings);
    ASSERT_TRUE(exchange(e, {QStringLiteral("/INFO")})) << e.failureText().toStdString();
    EXPECT_EQ(readAll(e.responseFile()), service.response);
    EXPECT_TRUE(runUntil([&] { return service.clientGone(); }));
}

// A refused or broken transfer keeps the general text and says why on a second line.
TEST(Exchange, transmissionErrorsGiveTheirReasonOnASecondLine) {
    struct Case {
        const char* name;
        FakeService::Mode mode;
        QByteArray refusal;
        QString reason;
    } cases[] = {
        {"no room", FakeService::Mode::RefuseRequest,
         safety::encodeRefusal({safety::TransferRefusal::Kind::NoSpace, 0}),
         safety::failure::NoRoom},
        {"over the limit", FakeService::Mode::RefuseRequest,
         safety::encodeRefusal({safety::TransferRefusal::Kind::TooLarge, 512ll << 20}),
         QStringLiteral("Salvarea depaseste limita serverului de 512 MB.")},
        {"cut mid-upload", FakeService::Mode::CutUpload, {}, safety::failure::LinkBroken},
        {"refused without a reason", FakeService::Mode::RefuseRequest, {}, QString()},
        {"an unknown text is no reason", FakeService::Mode::RefuseRequest, "REFUZ ALTCEVA",
         QString()},
    };
    // The service sends the refusal text as a packet of its own before OfferRefused. Only a text
    // that decodes gives a second line: a limit of 512 << 20 bytes is shown as 512 MB, while an
    // absent or unknown text leaves the general message alone.
    for (const Case& c : cases) {
        ProgramFolder folder;
        FakeService service;
        service.mode = c.mode;
        service.refusalText = c.refusal;
        RemoteExchange e(folder.env, loopbackSettings(service.port()));
        EXPECT_FALSE(exchange(e, {QStringLiteral("/INFO")})) << c.name;
        const QString expected = c.reason.isEmpty()
                                     ? safety::failure::Transmission
                                     : safety::failure::Transmission + QLatin1Char('\n') + c.reason;
        EXPECT_EQ(e.failureText(), expected) << c.name;
        EXPECT_EQ(folder.looseFiles(), QStringList()) << c.name;
    }
}
