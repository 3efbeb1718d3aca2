// XlsxSheet's unmade lists: fillRows moves every reference and merged range as the real copies
// would, leaves the copies' rows a gap of the row table and keeps the marker row and the fill.
// A copy is made (the marker row copied, its formulas moved as insertRowCopies and the marker
// row's deletion move them, then filled) when a cell of it is read, when it is written out, or,
// all at once, when an edit reaches into the list; only a few stay made at a time.

#include "xls/formularesults.h"
#include "xls/xlsxsheet.h"

#include <algorithm>

namespace xls {

namespace {
// Copies kept made at once: enough for a formula reading the rows next to its own.
constexpr std::size_t kMadeRows = 8;
} // namespace

void XlsxSheet::fillRows(int row, int copies, const RowFill& fill) {
    if (copies <= 0 || !m_worksheet || row < 1) {
        Sheet::fillRows(row, copies, fill);
        return;
    }
    beforeEdit(-1); // a list filled before is made first
    const int first = row - 1;
    XRow source =
        static_cast<std::size_t>(first) < m_rows.size() ? m_rows[std::size_t(first)] : XRow{};
    insertRowGap(row, copies);
    deleteRows(row + copies, 1);
    m_list.active = true;
    m_list.first = first;
    m_list.count = copies;
    m_list.source = std::move(source);
    m_list.insertion = formula::Edit{false, false, first, copies};
    m_list.removal = formula::Edit{false, true, first + copies, 1};
    m_list.fill = fill;
    m_list.made.clear();
    m_list.madeRows.clear();
    m_list.outsideResults.clear();
}

bool XlsxSheet::unmade(int row) const {
    return m_list.active && row >= m_list.first && row < m_list.first + m_list.count;
}

const XlsxSheet::XRow& XlsxSheet::rowAttributesOf(int row) const {
    return unmade(row) ? m_list.source : m_rows[slotOf(row)];
}

XlsxSheet::XRow* XlsxSheet::gapRow(int row) const {
    const auto it = m_list.madeRows.find(row);
    return it == m_list.madeRows.end() ? nullptr : &it->second;
}

int XlsxSheet::unmadeRowsEnd() const {
    return m_list.active && !m_list.source.cells.empty() ? m_list.first + m_list.count : 0;
}

void XlsxSheet::makeRow(int row, bool all) const {
    auto& self = const_cast<XlsxSheet&>(*this); // the cells made are a cache of the list
    if (!all && m_list.made.size() >= kMadeRows) {
        const int oldest = m_list.made.front();
        releaseRow(oldest);
    }
    XRow& target = all ? self.m_rows[slotOf(row)] : m_list.madeRows[row];
    target = m_list.source;
    int maxRow = -1;
    for (XCell& c : target.cells) {
        if (!c.hasFormula)
            continue;
        self.placeCopy(c, row - m_list.first, 0, m_list.insertion);
        moveCellReferences(c, m_list.removal, &maxRow);
    }
    if (!all)
        m_list.made.push_back(row);
    m_making = true;
    try {
        m_list.fill(self, row + 1, row - m_list.first);
    } catch (...) {
        m_making = false;
        throw;
    }
    m_making = false;
}

void XlsxSheet::ensureMade(int row) const {
    if (std::find(m_list.made.begin(), m_list.made.end(), row) == m_list.made.end())
        makeRow(row, false);
}

void XlsxSheet::releaseRow(int row) const {
    m_list.madeRows.erase(row);
    std::erase(m_list.made, row);
}

void XlsxSheet::makeAll() {
    if (!m_list.active)
        return;
    for (int row : std::vector<int>(m_list.made))
        releaseRow(row);
    closeGap();
    try {
        for (int r = m_list.first; r < m_list.first + m_list.count; ++r)
            makeRow(r, true);
    } catch (...) {
        m_list = UnmadeList{}; // the copies not made stay empty rows
        throw;
    }
    m_list = UnmadeList{};
}

void XlsxSheet::beforeEdit(int row) {
    if (m_list.active && !m_making && (row < 0 || unmade(row)))
        makeAll();
}

void XlsxSheet::makeForWriting(int row, FormulaResults& results) {
    ensureMade(row);
    std::vector<int> columns;
    for (const XCell& c : m_list.madeRows.at(row).cells)
        if (c.hasFormula)
            columns.push_back(c.column);
    std::vector<std::optional<eval::Value>> values;
    for (int column : columns)
        values.push_back(results.result(row, column));
    ensureMade(row); // reading other copies may have let this one go
    for (XCell& c : m_list.madeRows.at(row).cells) {
        const auto at = std::find(columns.begin(), columns.end(), c.column);
        if (c.hasFormula && at != columns.end())
            storeResult(c, values[std::size_t(at - columns.begin())]);
    }
    // The results of copies far above are not needed again; a formula naming one computes it anew.
    constexpr int kRemembered = 64;
    if (row - kRemembered >= m_list.first)
        for (int column : columns)
            results.forget(row - kRemembered, column);
}

} // namespace xls
