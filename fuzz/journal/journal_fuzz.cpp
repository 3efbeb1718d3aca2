// Arbitrary bytes as the journal beside a small table, then the table is opened and read.
// First input byte even: the rest is the journal file as it stands. Odd: the rest describes the
// journal (original size u64, then entries of offset u64, length u8 and that many bytes), which
// is sealed as a batch seals it, so that the checks behind the checksum are reached.
// The open either works or throws DbError; the table never grows, no journal stays in its place,
// and a journal that was not played back leaves the table byte for byte as it was.
// Any crash, sanitizer report, other exception or broken promise is a finding.
#include "dbf/journalfile.h"
#include "dbf/table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("journal-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

const std::string& pristineTable() {
    static const std::string bytes = [] {
        const std::string path = (scratch() / "seed.dbf").string();
        std::filesystem::remove(path);
        dbf::Table::create(path, {{"ID", dbf::FieldType::Numeric, 6, 0},
                                  {"NAME", dbf::FieldType::Character, 10, 0}});
        {
            dbf::Table t(path, dbf::OpenMode::ReadWrite);
            for (int i = 1; i <= 4; ++i) {
                t.append({std::int64_t{i}, std::string("n") + std::to_string(i)});
            }
        }
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

std::uint64_t take(const std::uint8_t*& p, const std::uint8_t* end, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes && p < end; ++i, ++p) {
        v |= static_cast<std::uint64_t>(*p) << (8 * i);
    }
    return v;
}

std::string described(const std::uint8_t* p, const std::uint8_t* end) {
    const std::uint64_t size = take(p, end, 8);
    std::vector<dbf::JournalEntry> entries;
    while (p < end) {
        dbf::JournalEntry e;
        e.offset = take(p, end, 8);
        const auto length = static_cast<std::size_t>(take(p, end, 1));
        for (std::size_t i = 0; i < length && p < end; ++i, ++p) {
            e.bytes.push_back(static_cast<char>(*p));
        }
        entries.push_back(std::move(e));
    }
    return dbf::encodeJournalFile(size, entries);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string& table = pristineTable();
    const std::string path = (scratch() / "t.dbf").string();
    const std::string journal =
        (data[0] & 1) != 0 ? described(data + 1, data + size)
                           : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    writeFile(path, table);
    writeFile(path + ".jnl", journal);
    std::filesystem::remove(dbf::rejectedJournalPath(path));
    try {
        dbf::Table t(path);
        const std::uint32_t n = t.recordCount();
        for (std::uint32_t i = 0; i < n && i < 16; ++i) {
            t.read(i);
        }
    } catch (const dbf::DbError&) {
    }
    if (std::filesystem::exists(path + ".jnl") || std::filesystem::file_size(path) > table.size()) {
        std::abort();
    }
    if (std::filesystem::exists(dbf::rejectedJournalPath(path))) {
        std::ifstream in(path, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        if (now != table) {
            std::abort();
        }
    }
    return 0;
}
