/*
 * Checks the wire format without sockets: packet framing, the login strings, the offer and the
 * refusal text. PacketReader takes bytes in pieces of whatever size and hands out whole packets
 * through next(), keeping the rest for the next append. The other tests mostly encode a value,
 * decode it again, and then feed the decoder malformed bytes that it must refuse.
 */
#include "protocol/packet.h"
#include "protocol/refusal.h"

#include <gtest/gtest.h>

using namespace safety;

namespace {

// The stream is 8 + 11 + 70008 = 70027 bytes: an empty packet, a short one, and one that spans
// many chunks.
QByteArray threePackets() {
    return encodePacket(PacketType::Ping) + encodePacket(PacketType::Block, "abc") +
           encodePacket(PacketType::Text, QByteArray(70000, 'x'));
}

// next() returns nothing both when more bytes are needed and when the stream is broken, so callers
// look at failed() to tell the two apart.
QList<Packet> drain(PacketReader& reader) {
    QList<Packet> out;
    while (auto p = reader.next())
        out.append(*p);
    return out;
}

} // namespace

TEST(PacketReader, reassemblesTheSameFromAnySplitOfTheStream) {
    const QByteArray stream = threePackets();
    for (qsizetype chunk :
         {qsizetype(1), qsizetype(3), qsizetype(8), qsizetype(4096), stream.size()}) {
        PacketReader reader;
        QList<Packet> got;
        for (qsizetype i = 0; i < stream.size(); i += chunk) {
            // sliced() requires a range inside the data, so the last piece is shortened: with
            // chunks of 4096 it holds 395 bytes.
            reader.append(QByteArrayView(stream).sliced(i, std::min(chunk, stream.size() - i)));
            got += drain(reader);
        }
        ASSERT_EQ(got.size(), 3) << "chunk " << chunk;
        EXPECT_EQ(got[0].type, 9);
        EXPECT_TRUE(got[0].payload.isEmpty());
        EXPECT_EQ(got[1].payload, "abc");
        EXPECT_EQ(got[2].payload.size(), 70000);
        EXPECT_FALSE(reader.failed());
        EXPECT_EQ(reader.bufferedBytes(), 0);
    }
}

TEST(PacketReader, keepsAnIncompleteTailForTheNextAppend) {
    PacketReader reader;
    const QByteArray p = encodePacket(PacketType::Block, "hello");
    // Five bytes are less than the eight-byte header, so at this point the reader cannot even know
    // the second packet's length.
    reader.append(p + p.left(5));
    EXPECT_EQ(drain(reader).size(), 1);
    EXPECT_EQ(reader.bufferedBytes(), 5);
    reader.append(p.mid(5));
    EXPECT_EQ(drain(reader).size(), 1);
}

TEST(PacketReader, hostileLengthsBreakTheStream) {
    const auto header = [](qint32 length) {
        QByteArray h;
        appendInt32(h, length);
        appendInt32(h, 19);
        return h;
    };
    // The length includes the header, so the valid range starts at 8. A bad value must fail as
    // soon as the header is read, without waiting for a body, while the ping before it is still
    // delivered.
    for (qint32 length : {0, 7, -1, MaxPacketLength + 1}) {
        PacketReader reader;
        reader.append(encodePacket(PacketType::Ping) + header(length) + QByteArray(16, 'x'));
        EXPECT_EQ(drain(reader).size(), 1) << length;
        EXPECT_TRUE(reader.failed()) << length;
        reader.append(encodePacket(PacketType::Ping));
        EXPECT_FALSE(reader.next()) << "a broken stream stays broken";
    }
    PacketReader exact;
    exact.append(header(8));
    EXPECT_TRUE(exact.next());
}

// The tag selects the form: 6 has a one-byte length and holds up to 255 characters, 12 has a
// four-byte length, and 20 holds UTF-8. "Răchiți" has 7 characters but 9 UTF-8 bytes, so form 20
// takes 5 + 9 = 14 bytes.
TEST(LoginStrings, takeTheirThreeFormsAndReadBack) {
    struct Case {
        QString text;
        char tag;
        qsizetype headerLength;
    } cases[] = {
        {QStringLiteral("047ana@primarie.ro"), 6, 2},
        {QString(255, QLatin1Char('a')), 6, 2},
        {QString(256, QLatin1Char('a')), 12, 5},
        {QStringLiteral("Răchiți"), 20, 5},
        {QString(), 6, 2},
    };
    for (const Case& c : cases) {
        const QByteArray encoded = encodeLoginString(c.text);
        EXPECT_EQ(encoded[0], c.tag) << c.text.toStdString();
        EXPECT_EQ(encoded.size() - c.headerLength,
                  c.tag == 20 ? c.text.toUtf8().size() : c.text.size());
        QString first, second;
        ASSERT_TRUE(
            decodeLoginStrings(encoded + encodeLoginString(QStringLiteral("room")), first, second));
        EXPECT_EQ(first, c.text);
        EXPECT_EQ(second, QStringLiteral("room"));
    }
}

TEST(LoginStrings, refuseTruncatedOrTrailingBytes) {
    const QByteArray good =
        encodeLoginString(QStringLiteral("a")) + encodeLoginString(QStringLiteral("b"));
    QString a, b;
    // In order: a missing last byte, a byte too many, an unknown tag, a long form with a length
    // but no characters, and no data at all.
    for (const QByteArray& bad : {good.left(good.size() - 1), good + "x", QByteArray("\x07\x01"),
                                  QByteArray("\x0c\xff\xff\xff\x7f"), QByteArray()})
        EXPECT_FALSE(decodeLoginStrings(bad, a, b)) << bad.toHex().toStdString();
}

TEST(Offer, carriesTheLengthAndTheInformationText) {
    const auto offer = decodeOffer(encodeOffer(150000, "\"trimit\""));
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->length, 150000);
    EXPECT_EQ(offer->information, "\"trimit\"");
    EXPECT_FALSE(decodeOffer("abc"));
    // A negative length is refused while decoding, so callers never receive one as a size.
    EXPECT_FALSE(decodeOffer(encodeOffer(-5, "")));
}

TEST(TransferRefusal, roundTripsAndRefusesOtherTexts) {
    using safety::TransferRefusal;
    const auto room =
        safety::decodeRefusal(safety::encodeRefusal({TransferRefusal::Kind::NoSpace, 0}));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->kind, TransferRefusal::Kind::NoSpace);
    const auto large =
        safety::decodeRefusal(safety::encodeRefusal({TransferRefusal::Kind::TooLarge, 1048576}));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->kind, TransferRefusal::Kind::TooLarge);
    EXPECT_EQ(large->limitBytes, 1048576);
    // The whole text has to match, including letter case, and a limit must be a complete number
    // that is not negative.
    for (const char* other : {"", "REFUZ", "REFUZ LIMITA", "REFUZ LIMITA -3", "REFUZ LIMITA 12x",
                              "refuz spatiu", "Bine ati venit"})
        EXPECT_FALSE(safety::decodeRefusal(QByteArrayView(other))) << other;
}
