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
#include <functional>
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

    // Receives the bytes of a file being written, piece by piece and in order.
    using Sink = std::function<void(std::string_view)>;
    // A stream whose bytes are made while the file is written instead of being held: `size`
    // bytes, which `write` hands to its sink in pieces. It takes the place of the stream `name`.
    struct StreamSource {
        std::string name;
        std::size_t size = 0;
        std::function<void(const Sink&)> write;
    };

    static CompoundFile read(std::string_view file);
    std::string write() const;
    // The same bytes as write(), handed out piece by piece, with `replaced` (when given) in place
    // of the stream of its name; XlsError when it does not give its size in bytes.
    void write(const Sink& out, const StreamSource* replaced = nullptr) const;
    // How many bytes write() gives.
    std::size_t size(const StreamSource* replaced = nullptr) const;

    // The stream of that name (compared case-insensitively in ASCII), or nullptr.
    std::string* stream(std::string_view name);
    const std::string* stream(std::string_view name) const;

private:
    struct Layout;
    Layout plan(const StreamSource* replaced) const;
    bool isReplaced(std::size_t entry, const StreamSource* replaced) const;

    std::vector<Entry> m_entries;
};

} // namespace xls
