// Arbitrary bytes as a table file: opening it and reading every record (one by one and through
// readRaw + decode) either works or throws DbError; then one record is appended and read back,
// and one field of the first record is written alone.
// Any crash, sanitizer report or other exception is a finding.
#include "dbf/table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchPath() {
    static const std::string path = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("dbf-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return (dir / "t.dbf").string();
    }();
    return path;
}

void readEverything(dbf::Table& t) {
    const std::uint32_t n = t.recordCount();
    std::vector<char> buf;
    for (std::uint32_t first = 0; first < n && first < 4096;) {
        const std::uint32_t got = t.readRaw(first, 5, buf);
        if (got == 0) {
            break;
        }
        for (std::uint32_t i = 0; i < got; ++i) {
            const char* raw = buf.data() + static_cast<std::size_t>(i) * t.recordLength();
            for (std::size_t f = 0; f < t.fields().size(); ++f) {
                t.decode(raw, static_cast<int>(f), first + i);
            }
        }
        first += got;
    }
    for (std::uint32_t i = 0; i < n && i < 64; ++i) {
        t.read(i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratchPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::abort();
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        dbf::Table t(path);
        readEverything(t);
    } catch (const dbf::DbError&) {
        return 0;
    }
    try {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        const std::uint32_t index =
            t.append(std::vector<dbf::Value>(t.fields().size(), dbf::Value{}));
        const dbf::Record r = t.read(index);
        for (const dbf::Value& v : r.values) {
            if (!(dbf::isEmpty(v) || std::holds_alternative<std::string>(v))) {
                std::abort(); // a blank record must read back blank
            }
        }
        // Writing the first field of the first record leaves every later byte as it was.
        if (!t.fields().empty()) {
            std::vector<char> before;
            std::vector<char> after;
            t.readRaw(0, 1, before);
            std::vector<bool> which(t.fields().size(), false);
            which[0] = true;
            t.update(0, std::vector<dbf::Value>(t.fields().size(), dbf::Value{}), which);
            t.readRaw(0, 1, after);
            const auto rest = static_cast<std::size_t>(1 + t.fields()[0].length);
            if (before.size() != after.size() ||
                !std::equal(before.begin() + static_cast<std::ptrdiff_t>(rest), before.end(),
                            after.begin() + static_cast<std::ptrdiff_t>(rest))) {
                std::abort();
            }
        }
    } catch (const dbf::DbError&) {
    }
    return 0;
}
