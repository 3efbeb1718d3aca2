/*
 * Builds and checks the stored password text in its two forms. For the hashed form, hash draws a
 * salt and hashWithSalt joins the four fields, while parse takes them apart for both isHashed and
 * verifyHashed. The legacy form cannot be taken apart: verifyLegacy scrambles the typed text again
 * and compares the results, which works because the scramble depends on nothing but the password's
 * bytes. The order of the random draws is therefore part of the format.
 */
#include "app/accesspassword.h"

#include "dbf/codepage.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace app::password {

namespace {

const QString Prefix = QStringLiteral("pbkdf2-sha256");
// parse refuses counts outside these bounds, but hashWithSalt does not test them, so callers must
// pass a count within the range for the value to be recognised later.
constexpr int MinIterations = 1000;
constexpr int MaxIterations = 10000000;

QByteArray derive(const QString& plain, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt,
                                              iterations, HashBytes);
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Fills `out` only when every field is valid; on false it is left untouched.
bool parse(const QString& stored, Parsed& out) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != Prefix)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Comparing with the number written back refuses other spellings of it, such as "0120000" or
    // "+120000".
    if (!ok || iterations < MinIterations || iterations > MaxIterations ||
        parts[1] != QString::number(iterations))
        return false;
    // By default the decoder skips characters outside the alphabet; the strict option makes them a
    // failure.
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), strict);
    const auto digest = QByteArray::fromBase64Encoding(parts[3].toLatin1(), strict);
    if (!salt || !digest || salt.decoded.size() != SaltBytes || digest.decoded.size() != HashBytes)
        return false;
    out = {iterations, salt.decoded, digest.decoded};
    return true;
}

// Compares without leaving early, so the time taken says nothing about the stored hash.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of every pair of bytes; it stays 0 only if all pairs are equal.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

// Base64 has no '$', so splitting at that sign gives back exactly these four fields.
QString hashWithSalt(const QString& plain, const QByteArray& salt, int iterations) {
    return Prefix + u'$' + QString::number(iterations) + u'$' +
           QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(derive(plain, salt, iterations).toBase64());
}

QString hash(const QString& plain, int iterations) {
    QByteArray salt(SaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return hashWithSalt(plain, salt, iterations);
}

bool isHashed(const QString& stored) {
    Parsed p;
    return parse(stored, p);
}

bool verifyHashed(const QString& stored, const QString& typed) {
    Parsed p;
    if (!parse(stored, p))
        return false;
    // Uses the count and salt of the stored value, so older hashes still verify after
    // DefaultIterations changes.
    return sameBytes(derive(typed, p.salt, p.iterations), p.hash);
}

std::uint32_t LegacyRandom::below(std::uint32_t n) {
    // Unsigned arithmetic wraps modulo 2^32 as the generator needs. From seed 1 with n = 50, the
    // new seed is 134775814, the product 6738790700, and its upper 32 bits give 1. The result
    // stays below n, or is 0 when n is 0.
    m_seed = m_seed * 134775813u + 1u;
    return static_cast<std::uint32_t>((std::uint64_t(m_seed) * n) >> 32);
}

QByteArray legacyScrambleBytes(const QByteArray& bytes) {
    // The seed is the plain sum of the bytes: "ab" gives 97 + 98 = 195.
    std::uint32_t sum = 0;
    for (const char c : bytes)
        sum += static_cast<unsigned char>(c);
    LegacyRandom random(sum);
    QByteArray s = bytes;

    // Positions below count from 0; the description of the scramble counts them from 1.
    const std::uint32_t inserts = random.below(30) + 6;
    for (std::uint32_t n = 0; n < inserts; ++n) {
        // The position is drawn before the character, and against the length that grows with each
        // insertion. A position below the length never appends; an empty text starts at 0.
        const std::uint32_t p = random.below(std::uint32_t(s.size()));
        const std::uint32_t c = random.below(150);
        s.insert(qsizetype(p), char(c + 32));
    }
    const std::uint32_t swaps = random.below(50) + 50;
    // The blank makes index 0 a spare slot for the swaps and shifts the text to start at index 1.
    s.prepend(' ');
    for (std::uint32_t n = 0; n < swaps; ++n) {
        // At least 6 insertions and the blank make the size 7 or more, so the range cannot reach
        // 0. Indexes run from 1 to size - 2: with 12 bytes the range is 10, and the last byte, at
        // index 11, never moves.
        const std::uint32_t range = std::uint32_t(s.size()) - 2;
        const qsizetype i = qsizetype(random.below(range) + 2) - 1;
        const qsizetype j = qsizetype(random.below(range) + 2) - 1;
        // Index 0 holds the byte being swapped and keeps the last one, which stays in the result
        // as its first character.
        s[0] = s[i];
        s[i] = s[j];
        s[j] = s[0];
    }
    return s;
}

QString legacyScramble(const QString& typed) {
    const auto bytes = dbf::cp1250::encode(typed.toStdString());
    if (!bytes)
        return {};
    const QByteArray scrambled = legacyScrambleBytes(QByteArray::fromStdString(*bytes));
    return QString::fromStdString(
        dbf::cp1250::decode(std::string_view(scrambled.constData(), size_t(scrambled.size()))));
}

bool verifyLegacy(const QString& stored, const QString& typed) {
    if (stored.isEmpty() || isHashed(stored))
        return false;
    const QString scrambled = legacyScramble(typed);
    // Empty means the typed text has no code page 1250 form, so it cannot match.
    if (scrambled.isEmpty())
        return false;
    // The settings file drops blanks around a value when it is read, so a scramble that begins
    // or ends with a blank is compared the way it reads back.
    return scrambled == stored || scrambled.trimmed() == stored;
}

} // namespace app::password
