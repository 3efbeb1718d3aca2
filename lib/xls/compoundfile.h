#pragma once
// CompoundFile: reads and writes the OLE compound file container ([MS-CFB]) that holds a .xls
// workbook's streams. Only streams are exposed; storages, names, CLSIDs, times and the red-black
// tree links of every directory entry are written back exactly as read.
//
// Layout written (version 3, 512-byte sectors):
//   header | big-stream sectors | mini-stream container | mini FAT | directory | FAT | DIFAT
// Streams shorter than 4096 bytes live in the mini stream (64-byte mini sectors); readers decide
// by size alone, so a stream's size and its location always agree. The DIFAT sectors appear only
// past 109 FAT sectors.
//
// Reading checks every chain: a sector number past the file, a chain that loops or ends early,
// two chains sharing a sector (two streams would then copy the same bytes, so a small file could
// claim gigabytes), or a stream longer than the file can hold throws XlsError ("damaged file: "
// and the reason, naming the stream). What reading allocates stays within a small multiple of the
// file's size.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

class CompoundFile {
public:
    struct Entry {
        std::string raw;          // the 128-byte directory entry as read
        std::string data;         // stream contents (streams only)
        std::string name() const; // UTF-8
        int type() const;         // 0 unused, 1 storage, 2 stream, 5 root
    };

    static CompoundFile read(std::string_view file);
    std::string write() const;

    // The stream of that name (compared case-insensitively in ASCII), or nullptr.
    std::string* stream(std::string_view name);
    const std::string* stream(std::string_view name) const;

private:
    std::vector<Entry> m_entries;
};

} // namespace xls
