/*
 * Sends broken packet streams and a climbing attachment name to a running service, and checks that
 * the harm stays with the connection or request that brought it. The first test writes raw bytes
 * on a fresh socket for each case, all against one service, then runs an ordinary exchange to show
 * that it still answers. The second goes through RemoteExchange, because there the packets are
 * well formed and the request text is what is wrong.
 */
#include "servicekit.h"

#include "protocol/responsefile.h"

#include <gtest/gtest.h>

using namespace remotetest;
using namespace backupdtest;
using safety::PacketType;

namespace {

// A bare packet head, length first and then type, with no body, so a case can announce a length
// that matches nothing it sends. The two integers take 8 bytes, which makes 7 the nearest length
// too short for them.
QByteArray header(qint32 length, qint32 type) {
    QByteArray h;
    safety::appendInt32(h, length);
    safety::appendInt32(h, type);
    return h;
}

// Cases that begin with this packet put their fault in a later one.
QByteArray login() {
    return safety::encodePacket(PacketType::Identify,
                                safety::encodeLoginString(QStringLiteral("047ana@primarie.ro")) +
                                    safety::encodeLoginString(QStringLiteral("PAROLA1")));
}

} // namespace

// Each hostile stream ends its own connection; the service goes on serving the next one.
TEST(HostileClients, endTheirConnectionOnly) {
    struct Case {
        const char* name;
        // Written in one go, packets back to back. In "stream longer than announced" the offer
        // says 10 bytes and the block carries 20.
        QByteArray bytes;
    } cases[] = {
        {"length below 8", header(7, 9)},
        {"length above the limit", header(safety::MaxPacketLength + 1, 19)},
        {"no identification first",
         safety::encodePacket(PacketType::Offer, safety::encodeOffer(10, ""))},
        {"identification garbled", safety::encodePacket(PacketType::Identify, "\x06\x09"
                                                                              "047")},
        {"stream longer than announced",
         login() + safety::encodePacket(PacketType::Offer, safety::encodeOffer(10, "")) +
             safety::encodePacket(PacketType::Block, QByteArray(20, 'x'))},
        {"offer above the request limit",
         login() + safety::encodePacket(PacketType::Offer, safety::encodeOffer(0x7fffffff, ""))},
        {"block before any offer", login() + safety::encodePacket(PacketType::Block, "abc")},
    };
    RunningService service;
    service.config.plain = true;
    ASSERT_TRUE(service.start()) << service.error.toStdString();
    for (const Case& c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, service.port());
        // The service speaks first; its 8 bytes, the size of a head, show that it has taken up the
        // connection.
        ASSERT_TRUE(runUntil([&] { return socket.bytesAvailable() >= 8; })) << c.name;
        socket.write(c.bytes);
        // The test never closes the socket, so this state means that the other end did.
        EXPECT_TRUE(runUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }))
            << c.name;
        EXPECT_TRUE(runUntil([&] { return service->openConnections() == 0; })) << c.name;
    }
    ProgramFolder client;
    safety::RemoteExchange e(client.env, loopbackSettings(service.port()));
    EXPECT_TRUE(exchange(e, {QStringLiteral("/INFO")})) << e.failureText().toStdString();
    EXPECT_TRUE(QDir(service.config.workFolder()).entryList(QDir::Files).isEmpty());
}

TEST(HostileClients, attachmentsWithClimbingNamesAreRefusedAndStoreNothing) {
    RunningService service;
    service.config.plain = true;
    ASSERT_TRUE(service.start()) << service.error.toStdString();
    ProgramFolder client;
    safety::RemoteExchange e(client.env, loopbackSettings(service.port()));
    ASSERT_TRUE(confirmAccount(e, client.env, service.config.outboxFolder()));
    safety::ReadResponseFile(e.responseFile(), client.env.tempFolder, nullptr);
    // A request written by hand: an attachment line naming a file outside the folder.
    const QString srv = client.env.tempFolder + QStringLiteral("/Srv");
    // Three bytes, as the #ATTACH line below says, so its name alone is wrong.
    writeAll(srv, "abc");
    ASSERT_TRUE(exchange(
        e, {QStringLiteral("/PUT_FILE x"), QStringLiteral("#ATTACH ../../evil : 3")}, {srv}));
    const auto info = safety::ReadResponseFile(e.responseFile(), client.env.tempFolder, nullptr);
    // The exchange itself succeeds: the refusal is a message in the response.
    EXPECT_EQ(info.messages, QStringList{QStringLiteral("Cerere incorecta.")});
    EXPECT_TRUE(service->store().files(1).isEmpty());
    EXPECT_FALSE(QFile::exists(service.data.filePath(QStringLiteral("evil"))));
}
