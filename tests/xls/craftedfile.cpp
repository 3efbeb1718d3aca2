/*
 * Builds the bytes of a compound file in memory. Each added chain grows the sector data and the
 * FAT table together, so an index into the table is also a sector number. Stream and mini stream
 * settings are only recorded, with no check against the chains, which lets a test describe
 * impossible layouts. The final step appends the directory and the FAT behind the data and puts
 * the header in front.
 */
#include "craftedfile.h"

#include "xls/bytes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace xlstest {

namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;

std::string entry(const std::string& name, int type, std::uint32_t start, std::uint32_t size,
                  std::uint32_t sibling, std::uint32_t child) {
    std::string e(128, '\0');
    // Characters go to even offsets, which makes UTF-16LE of ASCII names; stopping at 31 leaves
    // room for the terminator in the 64-byte field.
    for (std::size_t i = 0; i < name.size() && i < 31; ++i)
        e[2 * i] = name[i];
    // The length is in bytes and counts the terminator: "Root Entry" gives 22.
    xls::put16(e.data() + 64,
               static_cast<std::uint16_t>(2 * (std::min<std::size_t>(name.size(), 31) + 1)));
    e[66] = static_cast<char>(type);
    e[67] = 1; // black
    xls::put32(e.data() + 68, kFree);
    xls::put32(e.data() + 72, sibling);
    xls::put32(e.data() + 76, child);
    xls::put32(e.data() + 116, start);
    xls::put32(e.data() + 120, size);
    return e;
}

} // namespace

std::uint32_t CraftedFile::addChain(std::string_view data) {
    const auto first = static_cast<std::uint32_t>(m_fat.size());
    // Rounds up: 5000 bytes take 10 sectors, the last with 120 bytes of padding. Empty data adds
    // no sector.
    const std::size_t n = (data.size() + 511) / 512;
    for (std::size_t i = 0; i < n; ++i)
        m_fat.push_back(i + 1 < n ? first + static_cast<std::uint32_t>(i) + 1 : kEnd);
    m_sectors.append(data);
    m_sectors.append(n * 512 - data.size(), '\0');
    return first;
}

void CraftedFile::addStream(const std::string& name, std::uint32_t start, std::uint32_t size) {
    m_streams.push_back(Stream{name, start, size});
}

void CraftedFile::setMiniStream(std::uint32_t start, std::uint32_t size) {
    m_miniStart = start;
    m_miniSize = size;
}

void CraftedFile::setMiniFat(std::uint32_t start, std::uint32_t sectors) {
    m_miniFatStart = start;
    m_miniFatCount = sectors;
}

std::string CraftedFile::bytes() const {
    // Directory: the root, then the streams as a chain of right siblings.
    std::string dir =
        entry("Root Entry", 5, m_miniStart, m_miniSize, kFree, m_streams.empty() ? kFree : 1);
    // Stream i is directory entry i + 1, after the root, so its right sibling is i + 2.
    for (std::size_t i = 0; i < m_streams.size(); ++i)
        dir += entry(m_streams[i].name, 2, m_streams[i].start, m_streams[i].size,
                     i + 1 < m_streams.size() ? static_cast<std::uint32_t>(i + 2) : kFree, kFree);
    while (dir.size() % 512)
        dir += entry("", 0, 0, 0, kFree, kFree);
    // Works on a copy, so the directory's sectors never enter this object and a second call gives
    // the same bytes.
    CraftedFile all = *this;
    const std::uint32_t dirStart = all.addChain(dir);
    // The FAT also has to cover its own sectors: 127 others fit in one FAT sector, 128 need two.
    std::size_t fatSectors = 1;
    while (fatSectors * 128 < all.m_fat.size() + fatSectors)
        ++fatSectors;
    if (fatSectors > 109)
        throw std::length_error("a crafted file needs no DIFAT: keep it under 6 MB");
    const auto fatFirst = static_cast<std::uint32_t>(all.m_fat.size());
    std::vector<std::uint32_t> fat = all.m_fat;
    fat.resize(fatSectors * 128, kFree);
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat[fatFirst + i] = kFatSector;
    std::string header(512, '\0');
    std::memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    xls::put16(header.data() + 24, 0x003E);
    xls::put16(header.data() + 26, 3);
    xls::put16(header.data() + 28, 0xFFFE);
    xls::put16(header.data() + 30, 9);
    xls::put16(header.data() + 32, 6);
    xls::put32(header.data() + 44, static_cast<std::uint32_t>(fatSectors));
    xls::put32(header.data() + 48, dirStart);
    xls::put32(header.data() + 56, 4096);
    xls::put32(header.data() + 60, m_miniFatStart);
    xls::put32(header.data() + 64, m_miniFatCount);
    xls::put32(header.data() + 68, kEnd);
    for (std::size_t i = 0; i < 109; ++i)
        xls::put32(header.data() + 76 + 4 * i,
                   i < fatSectors ? fatFirst + static_cast<std::uint32_t>(i) : kFree);
    // The FAT must directly follow the sectors, because the header lists it from fatFirst on.
    std::string out = header + all.m_sectors;
    for (std::size_t i = 0; i < fatSectors * 128; ++i)
        xls::append32(out, fat[i]);
    return out;
}

} // namespace xlstest
