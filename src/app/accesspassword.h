#pragma once
// The stored form of the administrator password (key WIN of section INIT).
//
// New values are a salted PBKDF2-HMAC-SHA256 hash written as
//     pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
// with a 16-byte random salt and a 32-byte hash: 90 ASCII characters or more. Earlier versions
// wrote a scramble of the password (legacyScramble below); those values hold characters 32..181
// only and are at most 68 characters long (32 typed + 35 inserted + 1 blank), so a value that
// parses completely as the hashed form is never a legacy value.
// Pure functions; reading and writing the key is AccessControl's job.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace app::password {

inline constexpr int DefaultIterations = 120000;
inline constexpr int SaltBytes = 16;
inline constexpr int HashBytes = 32;

// The hashed form of `plain` with a fresh random salt.
QString hash(const QString& plain, int iterations = DefaultIterations);
// The hashed form with a given salt (tests, and the check itself).
QString hashWithSalt(const QString& plain, const QByteArray& salt, int iterations);
// True when `stored` parses completely as the hashed form.
bool isHashed(const QString& stored);
// True when `typed` hashes to `stored` (which must be in the hashed form).
bool verifyHashed(const QString& stored, const QString& typed);

// The generator the earlier versions used: seed := seed * 134775813 + 1 (mod 2^32); a draw below
// n is the upper 32 bits of the 64-bit product of the new seed and n.
class LegacyRandom {
public:
    explicit LegacyRandom(std::uint32_t seed)
        : m_seed(seed) {}
    std::uint32_t below(std::uint32_t n);

private:
    std::uint32_t m_seed;
};

// The legacy scramble of the password's code page 1250 bytes.
QByteArray legacyScrambleBytes(const QByteArray& bytes);
// The legacy scramble of a typed text as the settings file shows it (1250 text); empty when the
// text holds a character outside code page 1250, which no earlier version could have stored.
QString legacyScramble(const QString& typed);
// True when the legacy value `stored` was made from `typed`.
bool verifyLegacy(const QString& stored, const QString& typed);

} // namespace app::password
