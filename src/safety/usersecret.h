#pragma once
// UserSecret: protects a remembered password for the current user only. On Linux the text is
// sealed with libsodium's secretbox under a random key kept in a file of the user's own settings
// folder (mode 0600, made on first use); the sealed form is "SB1:" + base64(nonce + box). On
// Windows, whose settings folder all users share and whose files have no such mode, the key file
// holds the key sealed for the current user by the system (CryptProtectData).
// Anyone who can read that key file can open the secret: it keeps the password out of the
// shared settings file, it is not a vault.

#include <QString>

#include <optional>

namespace safety {

class UserSecret {
public:
    // `keyFolder`: the user's own settings folder (the one holding the machine settings file).
    explicit UserSecret(QString keyFolder)
        : m_keyFolder(std::move(keyFolder)) {}

    // Empty when the key cannot be had.
    QString protect(const QString& text) const;
    // nullopt when the value was not sealed with this user's key (or was changed).
    std::optional<QString> unprotect(const QString& sealed) const;

    QString keyFile() const;

private:
    std::optional<QByteArray> key(bool create) const;
    QString m_keyFolder;
};

// The remembered e-mail form: each character as its code in three decimal digits
// ("abc" -> "097098099"); decoding gives nullopt for text that is not in that form.
QString encodeDigits(const QString& text);
std::optional<QString> decodeDigits(const QString& digits);

} // namespace safety
