#pragma once
// Updater: one look for a newer version of the program. Reads the feed at the configured URL,
// compares its version with the running one, downloads the package beside the feed, and offers
// it only when its size and Ed25519 signature check out against the public key given (the
// program's own release key in terragest-update). On Linux the offer is the verified package's
// path; on Windows the verified installer becomes the program folder's "UpTerragest.exe", which
// the next start of the program hands over to. Every failure ends with a log line and leaves the
// program folder as it was. It never runs what it downloads; HandOver (handover.h) starts an
// installer it offered.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>

#include <functional>

namespace update {

struct UpdaterOptions {
    QString feedUrl;    // from the machine settings; empty: no look at all
    int product = 47;   // must match the feed's
    qint64 version = 0; // the running version, fixed point with four decimals
    QString county;     // sent to an http(s) feed with the product and version
    QString commune;
    QString programFolder; // receives Update/ (Linux) or UpTerragest.exe (Windows)
    bool windows = false;  // which package of the feed, and which offer
    QByteArray publicKey;  // 32 bytes
    int timeoutMs = 60000; // transfer timeout of each request (no byte for this long)
    qint64 maxPackageSize = qint64(1) << 30;
};

enum class Outcome {
    NoFeed,   // no URL configured
    UpToDate, // the feed's version is not newer
    Offered,  // a verified package is ready
    Rejected  // the feed or the download failed a check; nothing was changed
};

struct Result {
    Outcome outcome = Outcome::NoFeed;
    QString package; // the offered file (Offered only)
};

class Updater {
public:
    Updater(QNetworkAccessManager& network, UpdaterOptions options);

    std::function<void(const QString& line)> log; // one line per event

    Result run();

private:
    // The body at `url`, or a null array after logging why; at most `limit` bytes.
    QByteArray fetch(const QUrl& url, qint64 limit);
    Result reject(const QString& why);

    QNetworkAccessManager& m_network;
    UpdaterOptions m_options;
};

} // namespace update
