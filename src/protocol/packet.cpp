/*
 * Turns payloads into packets and a received byte stream back into packets. PacketReader collects
 * bytes in m_buffer through append or appendFrom, next() moves m_offset past each packet it hands
 * out, and compact() reclaims that consumed part before more bytes are added. A bad length sets
 * m_failed for good, after which no further bytes are kept and no packets come out. The login and
 * offer functions work on payloads alone and know nothing of the framing.
 */
#include "protocol/packet.h"

#include <QtEndian>

namespace safety {

void appendInt32(QByteArray& out, qint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Needs four readable bytes at `bytes`, which callers check first; they need not be aligned.
qint32 readInt32(const char* bytes) {
    return qFromLittleEndian<qint32>(bytes);
}

// The length counts the header too, so a payload of 5 bytes announces 13. PacketReader accepts at
// most MaxPacketLength in total, which leaves 1048568 bytes for the payload.
QByteArray encodePacket(PacketType type, QByteArrayView payload) {
    QByteArray out;
    out.reserve(PacketHeaderLength + payload.size());
    appendInt32(out, static_cast<qint32>(PacketHeaderLength + payload.size()));
    appendInt32(out, static_cast<qint32>(type));
    out.append(payload.data(), payload.size());
    return out;
}

// Drops what was consumed once it is the larger part, so the buffer stays linear in size; the
// memory itself is kept for the next bytes.
void PacketReader::compact() {
    // With 100 bytes buffered, 50 consumed ones are removed but 40 are left for later, so that
    // small packets do not each cause the tail to be moved.
    if (m_offset > 0 && m_offset >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
}

void PacketReader::append(QByteArrayView bytes) {
    if (m_failed)
        return;
    compact();
    m_buffer.append(bytes.data(), bytes.size());
}

void PacketReader::appendFrom(QIODevice& device) {
    if (m_failed) {
        // Bytes after a broken header are thrown away so that they do not pile up in the device.
        device.skip(device.bytesAvailable());
        return;
    }
    compact();
    for (qint64 available = device.bytesAvailable(); available > 0;
         available = device.bytesAvailable()) {
        const qsizetype before = m_buffer.size();
        m_buffer.resize(before + qsizetype(available));
        const qint64 read = device.read(m_buffer.data() + before, available);
        // Cuts the buffer back to what was really read; an error (-1) counts as 0, so no unfilled
        // bytes are taken for stream data.
        m_buffer.resize(before + qsizetype(std::max<qint64>(read, 0)));
        if (read <= 0)
            break;
    }
}

std::optional<Packet> PacketReader::next() {
    if (m_failed || bufferedBytes() < PacketHeaderLength)
        return std::nullopt;
    const char* head = m_buffer.constData() + m_offset;
    const qint32 length = readInt32(head);
    if (length < PacketHeaderLength || length > MaxPacketLength) {
        m_failed = true;
        return std::nullopt;
    }
    // m_offset has not moved yet, so the same header is read again when more bytes have come: a
    // packet of 20 bytes waits while only 15 are there.
    if (bufferedBytes() < length)
        return std::nullopt;
    Packet packet;
    packet.type = readInt32(head + 4);
    // Copies the payload, so the packet stays valid when the buffer is later shifted or reused.
    packet.payload = QByteArray(head + PacketHeaderLength, length - PacketHeaderLength);
    m_offset += length;
    if (m_offset == m_buffer.size()) {
        m_buffer.resize(0); // keeps the memory
        m_offset = 0;
    }
    return packet;
}

namespace {

bool isPlainAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

} // namespace

QByteArray encodeLoginString(const QString& text) {
    QByteArray out;
    if (isPlainAscii(text)) {
        const QByteArray bytes = text.toLatin1();
        if (bytes.size() < 256) {
            out.append(char(6));
            out.append(char(bytes.size()));
        } else {
            out.append(char(12));
            appendInt32(out, static_cast<qint32>(bytes.size()));
        }
        out.append(bytes);
    } else {
        // The length counts UTF-8 bytes, not characters: "Ăla" has three characters but announces
        // 4.
        const QByteArray bytes = text.toUtf8();
        out.append(char(20));
        appendInt32(out, static_cast<qint32>(bytes.size()));
        out.append(bytes);
    }
    return out;
}

namespace {

// Reads one login string at `pos`; false when the bytes do not hold one.
bool readLoginString(QByteArrayView payload, qsizetype& pos, QString& text) {
    if (pos >= payload.size())
        return false;
    const char tag = payload[pos++];
    qint64 length = 0;
    if (tag == 6) {
        if (pos >= payload.size())
            return false;
        // Read as unsigned, so that the byte 0xC8 means 200 and not -56.
        length = static_cast<unsigned char>(payload[pos++]);
    } else if (tag == 12 || tag == 20) {
        if (payload.size() - pos < 4)
            return false;
        length = readInt32(payload.data() + pos);
        pos += 4;
    } else {
        return false;
    }
    // Must come before sliced(), which requires a range inside the payload.
    if (length < 0 || length > payload.size() - pos)
        return false;
    const QByteArrayView bytes = payload.sliced(pos, length);
    text = tag == 20 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    pos += length;
    return true;
}

} // namespace

bool decodeLoginStrings(QByteArrayView payload, QString& first, QString& second) {
    qsizetype pos = 0;
    // Bytes left over after the second string make the payload invalid. On failure `first` may
    // already have been set.
    return readLoginString(payload, pos, first) && readLoginString(payload, pos, second) &&
           pos == payload.size();
}

QByteArray encodeOffer(qint64 length, QByteArrayView information) {
    QByteArray out;
    appendInt32(out, static_cast<qint32>(length));
    out.append(information.data(), information.size());
    return out;
}

std::optional<Offer> decodeOffer(QByteArrayView payload) {
    if (payload.size() < 4)
        return std::nullopt;
    const qint32 length = readInt32(payload.data());
    if (length < 0)
        return std::nullopt;
    // A payload of exactly four bytes is valid and gives an empty information text.
    return Offer{length, payload.sliced(4).toByteArray()};
}

} // namespace safety
