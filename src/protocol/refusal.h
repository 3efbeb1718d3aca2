#pragma once
// Why the service refuses or stops a transfer: a text packet sent just before the refusal or the
// stop, which a program that does not know it ignores like any text.
//   "REFUZ SPATIU"            the service has no room for the request
//   "REFUZ LIMITA 536870912"  the request is larger than the service takes (bytes)
// Pure byte work.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace safety {

struct TransferRefusal {
    enum class Kind { NoSpace, TooLarge };
    Kind kind = Kind::NoSpace;
    qint64 limitBytes = 0; // TooLarge only
};

QByteArray encodeRefusal(const TransferRefusal& refusal);
// nullopt for any other text.
std::optional<TransferRefusal> decodeRefusal(QByteArrayView text);

} // namespace safety
