#pragma once
// SharedStrings: the workbook's shared-string table (SST). Cells hold indexes into it, so the
// strings read keep their order and indexes; new strings are appended (each distinct text once).
// Rich-text runs and phonetic (ExtRst) data of the strings read are kept byte for byte.
//
// XLUnicodeRichExtendedString, as stored:
//   cch u16 | grbit u8 (0x01 16-bit chars, 0x04 ExtRst, 0x08 runs) | [cRun u16] | [cbExtRst u32]
//   | chars (cch bytes or 2*cch) | runs (4*cRun) | ExtRst (cbExtRst)
// Across a CONTINUE boundary a string's characters resume after a fresh grbit byte (the width may
// change there); runs and ExtRst bytes resume without one. A header is never split from its first
// character. Characters above U+00FF (ă â î ș ț) force the 16-bit form.

#include "xls/biffrecords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xls {

class SharedStrings {
public:
    // The longest text a cell may hold (Excel's limit; the string header counts in 16 bits).
    static constexpr std::size_t kMaxTextLength = 32767;

    struct Entry {
        std::u16string text;
        std::uint16_t runCount = 0;
        std::string runs;   // 4 * runCount bytes
        std::string extRst; // phonetic block, as read
    };

    // Parses an SST record with its CONTINUE payloads.
    void load(const Record& sst);
    // Index of `text` (UTF-8), appended when not present.
    std::uint32_t add(std::string_view utf8);
    std::uint32_t add(Entry entry);
    std::size_t size() const { return m_entries.size(); }
    std::string text(std::uint32_t index) const; // UTF-8; empty when out of range
    // SST + CONTINUE records, ready to append to the stream; `references` = cstTotal.
    std::string serialize(std::uint32_t references) const;

private:
    std::vector<Entry> m_entries;
    std::unordered_map<std::u16string, std::uint32_t> m_plain; // plain strings -> index
};

} // namespace xls
