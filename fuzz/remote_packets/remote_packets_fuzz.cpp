// Fuzzes the packet reader: the same bytes fed whole and in pieces of every size the first byte
// picks must give the same packets; no packet is shorter than its header or longer than the
// limit; identification and offer payloads decode or are refused without reading past them.
#include "protocol/packet.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QList<safety::Packet> readAll(QByteArrayView bytes, qsizetype piece, bool& failed) {
    safety::PacketReader reader;
    QList<safety::Packet> out;
    for (qsizetype i = 0; i < bytes.size(); i += piece) {
        reader.append(bytes.sliced(i, std::min(piece, bytes.size() - i)));
        while (auto p = reader.next())
            out.append(*p);
    }
    failed = reader.failed();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    bool wholeFailed = false, piecesFailed = false;
    const auto whole = readAll(bytes, std::max<qsizetype>(bytes.size(), 1), wholeFailed);
    const auto pieces = readAll(bytes, qsizetype(data[0] % 17) + 1, piecesFailed);
    if (whole.size() != pieces.size() || wholeFailed != piecesFailed) {
        std::fprintf(stderr, "split changed the packets\n");
        std::abort();
    }
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i].type != pieces[i].type || whole[i].payload != pieces[i].payload ||
            whole[i].payload.size() > safety::MaxPacketLength - safety::PacketHeaderLength)
            std::abort();
        // Plain ASCII names read back exactly as they were encoded.
        QString a, b;
        if (safety::decodeLoginStrings(whole[i].payload, a, b) && whole[i].payload[0] == 6 &&
            a.size() == static_cast<unsigned char>(whole[i].payload[1]) &&
            safety::encodeLoginString(a) != whole[i].payload.left(a.size() + 2) &&
            std::all_of(a.begin(), a.end(), [](QChar c) { return c.unicode() < 128; }))
            std::abort();
        if (auto offer = safety::decodeOffer(whole[i].payload); offer && offer->length < 0)
            std::abort();
    }
    return 0;
}
