#pragma once
// Password hashing of the backup service: Argon2id (libsodium's crypto_pwhash_str), and the random
// one-time passwords and confirmation codes it mails. Nothing here stores or logs a secret.

#include <QString>

namespace backupd {

struct HashCost {
    unsigned long long operations = 2; // libsodium's interactive level
    size_t memory = 64ull * 1024 * 1024;
};

QString hashPassword(const QString& password, const HashCost& cost);
bool verifyPassword(const QString& hash, const QString& password);
// Eight random characters from A-Z and 2-9 (the client's password field is upper case).
QString randomPassword();
// A random code of six digits, "000000" to "999999".
QString randomCode();

} // namespace backupd
