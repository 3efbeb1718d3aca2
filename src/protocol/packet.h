#pragma once
// The packet layer of the remote backup exchange, shared by the program and terragest-backupd:
// packet framing, the reassembly of a byte stream into packets, the login strings and the offer.
// Pure byte work: no sockets, no files, no timers.
//
// Packet (all integers 32-bit signed little-endian):
//   0  4  total length in bytes, header included (8 for a packet without payload)
//   4  4  type (PacketType)
//   8  .. payload (length - 8 bytes)
// Packets follow each other without separators. A length below 8 or above MaxPacketLength can
// only come from a broken or hostile peer: the reader fails and the connection must end.
//
// Login strings (payload of Identify: the user name, then the room), each one of:
//   6  len:1  ASCII bytes         plain ASCII shorter than 256 bytes
//   12 len:4  ASCII bytes         plain ASCII of 256 bytes or more
//   20 len:4  UTF-8 bytes         any other text
// Examples: "047a@b.ro" -> 06 09 "047a@b.ro"; "Ana" -> 06 03 "Ana"; "Ăla" -> 14 04 00 00 00 ...
//
// Offer payload: the stream length (4 bytes), then an information text up to the payload's end.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <optional>

namespace safety {

enum class PacketType : qint32 {
    NextBlock = 1,
    Offer = 2,
    OfferRefused = 4,
    OfferAccepted = 5,
    StopReceiving = 6,
    StopSending = 7,
    Text = 8,
    Ping = 9,
    PingAnswer = 10,
    Identify = 11,
    IdentifyRequest = 12,
    AllDisconnected = 13,
    Disconnected = 14,
    ThrownOut = 15,
    NameInUse = 16,
    LoginRefused = 17,
    LoginAccepted = 18,
    Block = 19,
    StreamComplete = 20,
};

inline constexpr int PacketHeaderLength = 8;
inline constexpr int MaxBlockLength = 65535;
// Large enough for a block, a text message or the login strings; anything longer is refused.
inline constexpr int MaxPacketLength = 1 << 20;

struct Packet {
    qint32 type = 0;
    QByteArray payload;
};

QByteArray encodePacket(PacketType type, QByteArrayView payload = {});

// Buffers a byte stream and hands out every complete packet in arrival order, keeping an
// incomplete tail for the next append.
class PacketReader {
public:
    void append(QByteArrayView bytes);
    // Appends what `device` has available, read straight into the buffer (no copy per read).
    void appendFrom(QIODevice& device);
    // The next complete packet; nullopt when none is complete yet or the stream is broken.
    std::optional<Packet> next();
    // True once a header announced a length below 8 or above the limit; stays true.
    bool failed() const { return m_failed; }
    qint64 bufferedBytes() const { return m_buffer.size() - m_offset; }

private:
    void compact();
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_failed = false;
};

QByteArray encodeLoginString(const QString& text);
// Appends to `out` the two login strings; false when the payload is not exactly two strings.
bool decodeLoginStrings(QByteArrayView payload, QString& first, QString& second);

// The longest stream an offer can announce (its length is a signed 32-bit number).
inline constexpr qint64 MaxStreamLength = 0x7fffffff;
// The offer of a stream of `length` bytes. The length must be 0 to MaxStreamLength: the caller
// checks it first, since a longer one would wrap.
QByteArray encodeOffer(qint64 length, QByteArrayView information);
struct Offer {
    qint64 length = 0;
    QByteArray information;
};
// nullopt when the payload is shorter than 4 bytes or announces a negative length.
std::optional<Offer> decodeOffer(QByteArrayView payload);

// Little-endian 32-bit integers.
void appendInt32(QByteArray& out, qint32 value);
qint32 readInt32(const char* bytes);

} // namespace safety
