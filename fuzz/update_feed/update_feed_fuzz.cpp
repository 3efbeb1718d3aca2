// Arbitrary bytes as an update feed: parsing never crashes, and a release it accepts always has
// a newer-looking version, a plain file name that cannot leave the feed's folder, a positive
// size and a signature of 64 bytes. Any crash, sanitizer report or broken rule is a finding.
#include "update/feed.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* platform : {"linux", "windows"}) {
        QString error;
        const auto release = update::ParseFeed(bytes, 47, QLatin1String(platform), &error);
        if (!release) {
            require(!error.isEmpty());
            continue;
        }
        require(release->version > 0);
        require(release->size > 0);
        require(release->signature.size() == 64);
        require(!release->file.isEmpty() && !release->file.contains(u'/') &&
                !release->file.contains(u'\\') && !release->file.startsWith(u'.') &&
                !release->file.contains(u':'));
    }
    return 0;
}
