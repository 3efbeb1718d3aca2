/*
 * Turns passwords into hash strings, checks candidates against them, and draws the random values
 * that are mailed. Each public function starts libsodium itself, so callers have no set-up step. A
 * hash string carries its own salt and cost, so a changed HashCost affects new hashes while stored
 * ones still verify.
 */
#include "backupd/passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace backupd {

namespace {

void ensureSodium() {
    // A repeated call returns 1 and does no harm; only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

} // namespace

QString hashPassword(const QString& password, const HashCost& cost) {
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), size_t(utf8.size()), cost.operations,
                          cost.memory) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& password) {
    ensureSodium();
    if (hash.isEmpty())
        return false;
    const QByteArray stored = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), size_t(utf8.size())) == 0;
}

QString randomPassword() {
    ensureSodium();
    // 32 symbols without I, O, 0 and 1; the array also holds the closing zero byte, hence sizeof
    // minus 1 below.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 8; ++i)
        out.append(QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]));
    return out;
}

QString randomCode() {
    ensureSodium();
    // Zero padding keeps six digits: 42 becomes "000042".
    return QStringLiteral("%1").arg(randombytes_uniform(1000000), 6, 10, QLatin1Char('0'));
}

} // namespace backupd
