/*
 * Seals a text under a secret key kept in a file of the key folder and opens it again; a separate
 * pair of functions writes text as decimal digits and back. protect() asks key() for the key with
 * leave to make it, so the first call creates the file, while unprotect() only reads it and gives
 * up when it is absent. On Windows the file's bytes pass through the system's per-user sealing
 * both ways; elsewhere they are the key itself. The object holds only the folder, so the key is
 * read from disk at each call.
 */
#include "safety/usersecret.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <dpapi.h>
#endif

namespace safety {

namespace {

const QByteArray Prefix = QByteArrayLiteral("SB1:");

#ifdef _WIN32
// The key file's bytes for a key, and back: sealed for the current user of this computer.
std::optional<QByteArray> sealedForUser(const QByteArray& bytes, bool seal) {
    // The system call takes a non-const pointer but only reads the input, hence the const_cast.
    DATA_BLOB in{DWORD(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
    DATA_BLOB out{};
    const BOOL ok = seal ? CryptProtectData(&in, L"Terragest", nullptr, nullptr, nullptr,
                                            CRYPTPROTECT_UI_FORBIDDEN, &out)
                         : CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr,
                                              CRYPTPROTECT_UI_FORBIDDEN, &out);
    if (!ok)
        return std::nullopt;
    // The system allocated `out`, so it is copied, then wiped before LocalFree, because after
    // unsealing it holds the plain key.
    QByteArray result(reinterpret_cast<const char*>(out.pbData), int(out.cbData));
    sodium_memzero(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return result;
}
#endif

} // namespace

QString UserSecret::keyFile() const {
    return QDir(m_keyFolder).filePath(QStringLiteral("remote.key"));
}

// A file that opens but does not yield exactly KEYBYTES bytes gives nullopt even when `create` is
// set: a new key in its place would make every value sealed under the old one unreadable.
std::optional<QByteArray> UserSecret::key(bool create) const {
    // May run at each call: libsodium returns 1 when it is already set up, and only a negative
    // result is a failure.
    if (sodium_init() < 0)
        return std::nullopt;
    QFile file(keyFile());
    if (file.open(QIODevice::ReadOnly)) {
#ifdef _WIN32
        // A failed unsealing becomes an empty array, which the length test below turns into
        // nullopt.
        const QByteArray bytes = sealedForUser(file.readAll(), false).value_or(QByteArray());
#else
        const QByteArray bytes = file.readAll();
#endif
        if (bytes.size() == crypto_secretbox_KEYBYTES)
            return bytes;
        return std::nullopt;
    }
    if (!create || !QDir().mkpath(m_keyFolder))
        return std::nullopt;
    QByteArray fresh(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.data()));
#ifdef _WIN32
    const std::optional<QByteArray> stored = sealedForUser(fresh, true);
    if (!stored)
        return std::nullopt;
#else
    const std::optional<QByteArray> stored = fresh;
#endif
    // QSaveFile puts the file in place only at commit(), so a failed write leaves no partial key
    // behind. The permissions are narrowed before the key's bytes go in.
    QSaveFile out(keyFile());
    if (!out.open(QIODevice::WriteOnly) ||
        !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        out.write(*stored) != stored->size() || !out.commit())
        return std::nullopt;
    return fresh;
}

QString UserSecret::protect(const QString& text) const {
    const std::optional<QByteArray> k = key(true);
    if (!k)
        return {};
    const QByteArray plain = text.toUtf8();
    // Room for nonce (24 bytes), MAC (16) and text: a text of 5 bytes gives 45 bytes, so 60
    // characters of base64 after the prefix.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A new nonce for each call: one key must never seal two texts under the same nonce. It also
    // makes equal texts come out different.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(k->constData()));
    return QString::fromLatin1(Prefix + sealed.toBase64());
}

std::optional<QString> UserSecret::unprotect(const QString& value) const {
    const QByteArray text = value.toLatin1();
    if (!text.startsWith(Prefix))
        return std::nullopt;
    const QByteArray sealed = QByteArray::fromBase64(text.mid(Prefix.size()));
    // Keeps the length of `plain` below from going negative; a sealed empty text has exactly this
    // size and passes.
    if (sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const std::optional<QByteArray> k = key(false);
    if (!k)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const qsizetype boxLength = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(boxLength - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // The box is authenticated, so another key or a single changed byte gives a non-zero result
    // and no text at all.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(boxLength), nonce,
                                   reinterpret_cast<const unsigned char*>(k->constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

QString encodeDigits(const QString& text) {
    QString out;
    // The mask keeps each code within 0 to 255, so it fills exactly the three digits that
    // decodeDigits() steps over.
    for (QChar c : text)
        out += QStringLiteral("%1").arg(c.unicode() & 0xFF, 3, 10, QLatin1Char('0'));
    return out;
}

std::optional<QString> decodeDigits(const QString& digits) {
    if (digits.size() % 3 != 0)
        return std::nullopt;
    QString out;
    for (qsizetype i = 0; i < digits.size(); i += 3) {
        bool number = false;
        const int code = digits.mid(i, 3).toInt(&number);
        // toInt() also takes a sign, so "-12" reaches this test as -12 and is refused, as is
        // "300".
        if (!number || code < 0 || code > 255)
            return std::nullopt;
        out.append(QChar(code));
    }
    return out;
}

} // namespace safety
