#pragma once
// ListValues: the values of one column of an unmade .xlsx list, gathered in row order for the
// formulas outside the list that read it (totals) and read back by row. Each row is one word set
// aside in a temporary file in blocks, so a long list costs a few blocks of memory: a number as
// itself, anything else (a text, a boolean, an error, a formula without a result) as a NaN naming
// one of the distinct such values, kept once in memory (a dash in every empty row is one). Without
// a temporary file the words stay in memory. It knows nothing of sheets.

#include "xls/formulaeval.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace xls {

class ListValues {
public:
    ListValues();
    // The value of the next row; nothing for a formula without a result.
    void add(const std::optional<eval::Value>& value);
    // Called once every row is added, before any read; false when the file failed.
    bool finish();
    // Row `i` (from 0): whether it is a formula without a result, and its value.
    bool unknown(int i) const;
    eval::Value value(int i) const;

private:
    static constexpr std::size_t kBlock = 4096;
    // The word of row i: a number's bits, or a quiet NaN whose payload is 1 + the value's place
    // in m_others.
    std::uint64_t word(int i) const;
    // The place in m_others of the word's value; nothing for a number.
    std::optional<std::size_t> other(std::uint64_t word) const;

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
    std::vector<std::uint64_t> m_words; // the block being written, or all when there is no file
    std::size_t m_count = 0;
    bool m_failed = false;
    std::vector<std::optional<eval::Value>> m_others;      // distinct, in the order first met
    std::unordered_map<std::string, std::size_t> m_placed; // a value's key -> its place
    mutable std::vector<std::uint64_t> m_block;            // the block last read
    mutable std::size_t m_blockStart = static_cast<std::size_t>(-1);
};

} // namespace xls
