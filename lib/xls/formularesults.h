#pragma once
// FormulaResults: the results of every formula cell of one sheet, each computed once by the
// library's evaluator (formulaeval.h) from the cells it names, formulas among them. A formula
// that cannot be computed, one that takes part in a cycle, or one whose chain of formulas runs
// deeper than kMaxDepth has no result, nor has any formula that needs its value. It reads the
// sheet only through the three functions it is given and changes nothing.

#include "xls/cell.h"
#include "xls/formulaeval.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

namespace xls {

// The value a cell read through Sheet::cell() gives a formula.
eval::Value valueOfCell(const Cell& cell);

class FormulaResults {
public:
    static constexpr int kMaxDepth = 512;

    struct Access {
        // Whether the cell at 0-based (row, column) holds a formula.
        std::function<bool(int row, int column)> isFormula;
        // The value of a cell that holds none (an absent cell is empty).
        std::function<eval::Value(int row, int column)> plain;
        // The result of the formula of that cell, reading the others through `cells`.
        std::function<std::optional<eval::Value>(int row, int column, const eval::CellReader&)>
            evaluate;
    };

    explicit FormulaResults(Access access);
    // The result of the formula cell at (row, column); nothing when it has none.
    std::optional<eval::Value> result(int row, int column);
    // Drops the remembered result of a cell (it is computed again when asked for).
    void forget(int row, int column);

private:
    std::optional<eval::Value> value(int row, int column);

    Access m_access;
    eval::CellReader m_reader;
    // Results known; a cell mapped to nothing has none or is being computed.
    std::unordered_map<std::uint64_t, std::optional<eval::Value>> m_results;
    int m_depth = 0;
};

} // namespace xls
