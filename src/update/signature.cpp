/*
 * Checks a detached Ed25519 signature through libsodium and answers false for wrong lengths, a
 * failed library start or a mismatch alike.
 */
#include "update/signature.h"

#include <sodium.h>

namespace update {

bool VerifySignature(const QByteArray& data, const QByteArray& signature,
                     const QByteArray& publicKey) {
    // The verify call takes the signature and key as bare pointers without lengths, so both sizes
    // must be settled first. sodium_init returns 1 when already initialised, so repeated calls
    // pass.
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES ||
        publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long long>(data.size()),
               reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace update
