#pragma once
// What the updater's tests offer: a key pair made for the run (no private key lives in the tree),
// the feed text naming one signed package, the files under a folder, and the names of the
// updater's outcomes in a failure's text.

#include "update/handover.h"
#include "update/updater.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <ostream>

#include <sodium.h>

struct KeyPair {
    QByteArray publicKey{crypto_sign_PUBLICKEYBYTES, '\0'};
    QByteArray secretKey{crypto_sign_SECRETKEYBYTES, '\0'};
    KeyPair() {
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    QByteArray sign(const QByteArray& data) const {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()),
                             static_cast<unsigned long long>(data.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return sig;
    }
};

inline QByteArray feedFor(const QString& version, const QString& file, qint64 size,
                          const QByteArray& signature, const char* platform = "linux") {
    using namespace Qt::Literals::StringLiterals;
    return u"{\"product\": 47, \"version\": \"%1\", \"%5\": {\"file\": \"%2\", \"size\": %3, "
           "\"signature\": \"%4\"}}"_s.arg(version, file)
               .arg(size)
               .arg(QString::fromLatin1(signature.toBase64()), QLatin1String(platform))
               .toUtf8();
}

// Relative paths of the files under `folder`, folders first by name.
inline QStringList filesUnder(const QString& folder) {
    QStringList out;
    const QDir root(folder);
    for (const QFileInfo& i : root.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (i.isDir())
            for (const QString& inner : filesUnder(i.absoluteFilePath()))
                out << i.fileName() + u'/' + inner;
        else
            out << i.fileName();
    }
    return out;
}

namespace update {

inline void PrintTo(Outcome o, std::ostream* os) {
    constexpr const char* names[] = {"NoFeed", "UpToDate", "Offered", "Rejected"};
    *os << names[int(o)];
}

inline void PrintTo(Handover h, std::ostream* os) {
    constexpr const char* names[] = {"Nothing", "Left", "Started", "NotStarted"};
    *os << names[int(h)];
}

} // namespace update
