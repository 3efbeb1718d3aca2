#pragma once
// The update feed: a small JSON document naming the newest version of the program and, per
// platform, its package file beside the feed with its size and Ed25519 signature:
//   {"product": 47, "version": "1.0135",
//    "linux":   {"file": "terragest_1.0135_amd64.deb", "size": 123, "signature": "<base64>"},
//    "windows": {"file": "UpTerragest.exe", "size": 456, "signature": "<base64>"}}
// Parsing only: it fetches nothing and trusts nothing beyond the checks below.

#include <QByteArray>
#include <QString>

#include <optional>

namespace update {

struct Release {
    qint64 version = 0; // fixed point, four decimals (1.0135 is 10135)
    QString file;       // a plain file name, no folder
    qint64 size = 0;
    QByteArray signature; // 64 bytes
};

// The release for `platform` ("linux" or "windows") of product `product`; none with `error` set
// when the text is not such a feed (not JSON, another product, a file name with a folder, a size
// or signature that cannot be right).
std::optional<Release> ParseFeed(const QByteArray& text, int product, const QString& platform,
                                 QString* error);

} // namespace update
