#pragma once
// CraftedFile: builds a compound file sector by sector, for tests that need layouts our writer
// never makes (chains shared by two streams, loops, sizes the file cannot hold). Version 3,
// 512-byte sectors; the directory and the FAT go after the data sectors.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xlstest {

class CraftedFile {
public:
    static constexpr std::uint32_t kEnd = 0xFFFFFFFE;

    // Appends sectors holding `data` (padded), chained in order; returns the first one.
    std::uint32_t addChain(std::string_view data);
    // The sector the next chain starts at; the directory's sector once every chain is added.
    std::uint32_t nextSector() const { return static_cast<std::uint32_t>(m_fat.size()); }
    // Points sector `from` at `to` in the FAT (to join or loop chains).
    void link(std::uint32_t from, std::uint32_t to) { m_fat.at(from) = to; }
    // A stream entry of the directory; streams under 4096 bytes are read from the mini stream.
    void addStream(const std::string& name, std::uint32_t start, std::uint32_t size);
    // The mini stream container (the root entry's chain) and the mini FAT.
    void setMiniStream(std::uint32_t start, std::uint32_t size);
    void setMiniFat(std::uint32_t start, std::uint32_t sectors);

    std::string bytes() const;

private:
    struct Stream {
        std::string name;
        std::uint32_t start, size;
    };
    std::string m_sectors;
    std::vector<std::uint32_t> m_fat;
    std::vector<Stream> m_streams;
    std::uint32_t m_miniStart = kEnd, m_miniSize = 0, m_miniFatStart = kEnd, m_miniFatCount = 0;
};

} // namespace xlstest
