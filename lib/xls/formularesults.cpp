/*
 * Looks up cell values for formulas and remembers each computed result. Evaluating one formula
 * calls value again through m_reader for the cells it names, so chains of formulas resolve by
 * recursion.
 */
#include "xls/formularesults.h"

namespace xls {

namespace {
std::uint64_t keyOf(int row, int column) {
    // The casts to 32 bits keep a negative column from spreading its sign into the row's half.
    return (std::uint64_t(std::uint32_t(row)) << 32) | std::uint32_t(column);
}
} // namespace

eval::Value valueOfCell(const Cell& cell) {
    switch (cell.kind) {
    case CellKind::Text:
        return eval::Value::ofText(cell.text);
    case CellKind::Number:
        return eval::Value::ofNumber(cell.number);
    case CellKind::Boolean:
        return eval::Value::ofBoolean(cell.boolean);
    case CellKind::Error:
        return eval::Value::ofError(cell.errorCode);
    case CellKind::Empty:
        break;
    }
    return {};
}

FormulaResults::FormulaResults(Access access)
    : m_access(std::move(access)) {
    m_reader = [this](int row, int column) { return value(row, column); };
}

std::optional<eval::Value> FormulaResults::result(int row, int column) {
    return value(row, column);
}

void FormulaResults::forget(int row, int column) {
    // Formulas computed from this cell keep their remembered results.
    m_results.erase(keyOf(row, column));
}

std::optional<eval::Value> FormulaResults::value(int row, int column) {
    if (!m_access.isFormula(row, column))
        return m_access.plain(row, column);
    const std::uint64_t key = keyOf(row, column);
    if (auto it = m_results.find(key); it != m_results.end())
        return it->second; // known, or nothing while being computed (a cycle)
    if (m_depth >= kMaxDepth)
        return std::nullopt; // not remembered: a shallower start may still compute it
    m_results.emplace(key, std::nullopt);
    ++m_depth;
    std::optional<eval::Value> v = m_access.evaluate(row, column, m_reader);
    --m_depth;
    // The entry is looked up afresh because nested evaluations may have added others and
    // invalidated an iterator.
    m_results[key] = v;
    return v;
}

} // namespace xls
