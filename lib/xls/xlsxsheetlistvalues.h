#pragma once
// ListValues: the values of one column of an unmade .xlsx list, gathered in row order for the
// formulas outside the list that read it (totals) and read back by row. The numbers are set
// aside in a temporary file in blocks, so a long list costs a few blocks of memory; anything
// else (a text, a boolean, an error, a formula without a result) is kept in memory. Without a
// temporary file everything stays in memory. It knows nothing of sheets.

#include "xls/formulaeval.h"

#include <cstdio>
#include <memory>
#include <optional>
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
    double number(int i) const;

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
    std::vector<double> m_numbers; // the block being written, or all when there is no file
    std::size_t m_count = 0;
    bool m_failed = false;
    std::unordered_map<int, std::optional<eval::Value>> m_others; // their place holds a NaN
    mutable std::vector<double> m_block;                          // the block last read
    mutable std::size_t m_blockStart = static_cast<std::size_t>(-1);
};

} // namespace xls
