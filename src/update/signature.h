#pragma once
// Ed25519 signatures (libsodium) of downloaded packages: verification only; the program signs
// nothing and holds no private key.

#include <QByteArray>

namespace update {

// True when `signature` (64 bytes) is `publicKey`'s (32 bytes) signature of `data`.
bool VerifySignature(const QByteArray& data, const QByteArray& signature,
                     const QByteArray& publicKey);

} // namespace update
