/*
 * Turns a refusal into its text packet and back. Both directions use the same two constants, so a
 * change to either alters what is sent and what is recognised together.
 */
#include "protocol/refusal.h"

namespace safety {

namespace {

const QByteArray NoSpace = QByteArrayLiteral("REFUZ SPATIU");
const QByteArray TooLarge = QByteArrayLiteral("REFUZ LIMITA ");

} // namespace

QByteArray encodeRefusal(const TransferRefusal& refusal) {
    if (refusal.kind == TransferRefusal::Kind::NoSpace)
        return NoSpace;
    return TooLarge + QByteArray::number(refusal.limitBytes);
}

std::optional<TransferRefusal> decodeRefusal(QByteArrayView text) {
    if (text == NoSpace)
        return TransferRefusal{TransferRefusal::Kind::NoSpace, 0};
    if (!text.startsWith(TooLarge))
        return std::nullopt;
    bool number = false;
    const qint64 limit = text.sliced(TooLarge.size()).toByteArray().toLongLong(&number);
    // Text after the prefix that is no number, overflows qint64, or is zero or negative gives
    // nullopt.
    if (!number || limit <= 0)
        return std::nullopt;
    return TransferRefusal{TransferRefusal::Kind::TooLarge, limit};
}

} // namespace safety
