// GridSheet's cells, block copies, row deletion and merged ranges, for both sheet formats.
// Every structural edit first moves the references of the whole workbook (adjustAll), then the
// cells; a copy takes its source as it was before the references moved.

#include "xls/gridsheet.h"

#include "xls/biffsheet.h"
#include "xls/error.h"
#ifndef TERRAGEST_NO_XLSX
#include "xls/xlsxsheet.h"
#endif

#include <algorithm>
#include <iterator>

namespace xls {

template <class Row>
GridSheet<Row>::GridSheet(std::string name, GridLimits limits)
    : m_name(std::move(name))
    , m_limits(limits) {}

// m_worksheet starts out false, so a format has to set it before the sheet accepts a write, a
// width or a structural edit.
template <class Row>
void GridSheet<Row>::requireWorksheet() const {
    if (!m_worksheet)
        throw XlsError("sheet \"" + m_name + "\" is not a worksheet and cannot be edited");
}

template <class Row>
void GridSheet<Row>::checkAddress(int row, int column) const {
    // The limits are 0-based and inclusive while addresses here are 1-based, hence the + 1: with
    // maxRow 65535, row 65536 passes and 65537 throws.
    if (row < 1 || row > m_limits.maxRow + 1 || column < 1 || column > m_limits.maxColumn + 1)
        throw XlsError("cell (" + std::to_string(row) + ", " + std::to_string(column) +
                       ") lies outside " + m_limits.sheetKind + " (" +
                       std::to_string(m_limits.maxRow + 1) + " rows x " +
                       std::to_string(m_limits.maxColumn + 1) + " columns)");
}

template <class Row>
void GridSheet<Row>::checkColumn(int column) const {
    if (column < 1 || column > m_limits.maxColumn + 1)
        throw XlsError("column " + std::to_string(column) + " lies outside " + m_limits.sheetKind);
}

// Binary search over the row's cells, which relies on them staying sorted by column. A gap row the
// format has not made gives nullptr, just like a cell that does not exist. The pointer goes stale
// as soon as an edit or touch() inserts into the same storage.
template <class Row>
auto GridSheet<Row>::find(int row, int column) const -> const CellType* {
    if (row < 0)
        return nullptr;
    const Row* r = nullptr;
    if (inGap(row)) {
        r = gapRow(row);
    } else if (const std::size_t slot = slotOf(row); slot < m_rows.size()) {
        r = &m_rows[slot];
    }
    if (!r)
        return nullptr;
    const auto& cells = r->cells;
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const CellType& c, int col) { return c.column < col; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

// Finds the cell or creates it in sorted position, growing m_rows when the row lies past its end.
// The reference holds until the next insertion into that row or growth of m_rows, so use it before
// touching another cell.
template <class Row>
auto GridSheet<Row>::touch(int row, int column) -> CellType& {
    Row* r = nullptr;
    if (inGap(row)) {
        r = gapRow(row);
        // An unmade gap row has no storage to write to; the format has to make it before the write
        // gets here.
        if (!r)
            throw XlsError("internal error: a row of sheet \"" + m_name +
                           "\" was written while it was not made");
    } else {
        const std::size_t slot = slotOf(row);
        if (slot >= m_rows.size())
            m_rows.resize(slot + 1);
        r = &m_rows[slot];
    }
    m_lastColumn = std::max(m_lastColumn, column);
    auto& cells = r->cells;
    // Writing a row from left to right takes this path and appends without a search or a shift of
    // later cells.
    if (cells.empty() || cells.back().column < column) {
        cells.push_back(blankCell(row, column));
        return cells.back();
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const CellType& c, int col) { return c.column < col; });
    if (it != cells.end() && it->column == column)
        return *it;
    return *cells.insert(it, blankCell(row, column));
}

// The one path of all four setters. Both checks come before beforeEdit(), so a refused address
// does not set off any work in the format; from there on the address is 0-based.
template <class Row>
void GridSheet<Row>::write(int row, int column, const Cell& value) {
    requireWorksheet();
    checkAddress(row, column);
    beforeEdit(row - 1);
    store(row - 1, column - 1, value);
}

template <class Row>
void GridSheet<Row>::setText(int row, int column, std::string_view utf8) {
    write(row, column, Cell{.kind = CellKind::Text, .text = std::string(utf8)});
}

template <class Row>
void GridSheet<Row>::setNumber(int row, int column, double value) {
    write(row, column, Cell{.kind = CellKind::Number, .text = {}, .number = value});
}

template <class Row>
void GridSheet<Row>::setBoolean(int row, int column, bool value) {
    write(row, column, Cell{.kind = CellKind::Boolean, .text = {}, .number = 0, .boolean = value});
}

template <class Row>
void GridSheet<Row>::setEmpty(int row, int column) {
    write(row, column, Cell{});
}

template <class Row>
int GridSheet<Row>::columnWidth(int column) const {
    checkColumn(column);
    return ownWidth(column - 1).value_or(m_defaultWidth);
}

template <class Row>
void GridSheet<Row>::setColumnWidth(int column, int width) {
    requireWorksheet();
    checkColumn(column);
    if (width < 0 || width > m_limits.maxWidth)
        throw XlsError("column width " + std::to_string(width) + " is out of range");
    storeWidth(column - 1, width);
}

// Unlike columnWidth(), a row out of range does not throw: below 1 it gives the default height.
template <class Row>
int GridSheet<Row>::rowHeight(int row) const {
    return row < 1 ? m_defaultHeight : ownHeight(row - 1).value_or(m_defaultHeight);
}

// Walks back over trailing rows without cells. Rows up to unmadeRowsEnd() count as used, so the
// walk stops there. With a gap at 0-based rows 4..6, an unmade end of 7 and six slots, slot 5 is
// row 9 and slot 4 is row 8; slot 3 is row 4, which ends the walk and gives 7.
template <class Row>
int GridSheet<Row>::lastRow() const {
    const int unmade = unmadeRowsEnd();
    for (std::size_t slot = m_rows.size(); slot > 0; --slot) {
        const int row = rowOfSlot(slot - 1) + 1;
        if (row <= unmade)
            break;
        if (!m_rows[slot - 1].cells.empty())
            return row;
    }
    return unmade;
}

template <class Row>
std::vector<CellRange> GridSheet<Row>::mergedRanges() const {
    std::vector<CellRange> out;
    for (const auto& m : m_merges)
        out.push_back(CellRange{m.r1 + 1, m.c1 + 1, m.r2 + 1, m.c2 + 1});
    return out;
}

template <class Row>
void GridSheet<Row>::adjustAll(const formula::Edit& edit) {
    // This goes first because moveReferences() may refuse the edit by throwing; the merged ranges
    // are then still as they were.
    moveReferences(edit);
    moveMerges(edit);
}

// Moves both ends along the edited axis and drops a range whose ends cross, that runs past the
// sheet, or that is left with one cell: a merge of rows 0..1 in a single column that loses row 1
// disappears.
template <class Row>
void GridSheet<Row>::moveMerges(const formula::Edit& edit) {
    std::vector<Merge> kept;
    const int limit = edit.columns ? m_limits.maxColumn : m_limits.maxRow;
    for (Merge m : m_merges) {
        int& a = edit.columns ? m.c1 : m.r1;
        int& b = edit.columns ? m.c2 : m.r2;
        a = formula::moveEndpoint(a, edit, true);
        b = formula::moveEndpoint(b, edit, false);
        if (a <= b && b <= limit && (m.r1 != m.r2 || m.c1 != m.c2))
            kept.push_back(m);
    }
    m_merges = std::move(kept);
}

// Takes the ranges lying wholly inside the source block along the copied axis; the other axis
// needs no test, since whole rows or columns are copied. With source 4 and size 2, a merge of rows
// 4..5 is taken and one of rows 5..6 is not.
template <class Row>
std::vector<Merge> GridSheet<Row>::mergesWithin(const BlockCopy& copy) const {
    std::vector<Merge> out;
    for (const Merge& m : m_merges) {
        const int first = copy.columns ? m.c1 : m.r1, last = copy.columns ? m.c2 : m.r2;
        if (first >= copy.source && last < copy.source + copy.size)
            out.push_back(m);
    }
    return out;
}

// `source` holds positions from before the edit, so offsets count from copy.source. With source 4,
// size 2 and destination 6, copy 1 has offset 6 + 2 - 4 = 4 and rows 4..5 become 8..9. Call it
// after adjustAll(), or moveMerges() would shift the new ranges a second time.
template <class Row>
void GridSheet<Row>::copyMerges(const BlockCopy& copy, const std::vector<Merge>& source) {
    for (int i = 0; i < copy.copies; ++i) {
        const int offset = copy.destination + i * copy.size - copy.source;
        for (Merge m : source) {
            (copy.columns ? m.c1 : m.r1) += offset;
            (copy.columns ? m.c2 : m.r2) += offset;
            m_merges.push_back(m);
        }
    }
}

template <class Row>
auto GridSheet<Row>::plan(bool columns, int first, int last, int destination, int copies) const
    -> BlockCopy {
    requireWorksheet();
    const std::string what = columns ? "column" : "row";
    const int count = (columns ? m_limits.maxColumn : m_limits.maxRow) + 1;
    if (first < 1 || last < first || destination < 1 || copies < 0 || last > count ||
        destination > count)
        throw XlsError("bad " + what + " copy: " + what + "s " + std::to_string(first) + ".." +
                       std::to_string(last) + " to " + what + " " + std::to_string(destination));
    // A destination equal to `first` or to last + 1 is fine, as the block stays whole; one in
    // between would split it.
    if (first < destination && destination <= last)
        throw XlsError("the " + what + "s to copy cannot lie across the destination " + what);
    const BlockCopy copy{columns, first - 1, last - first + 1, destination - 1, copies};
    // Computed in 64 bits because size * copies can overflow an int. BlockCopy::total() multiplies
    // in int, and the check below is what keeps its result within the sheet.
    const long long total = static_cast<long long>(copy.size) * copies;
    const int used = columns ? lastColumn() : lastRow(); // 1-based, 0 when empty
    // Two separate conditions: the copies themselves must fit, and so must the used cells they
    // push along. With 65536 rows, 65530 of them used, 10 copies of a row near the top fail
    // because 65540 > 65536; if the used rows end before the destination, nothing is pushed.
    if (copies > 0 &&
        (copy.destination + total > count || (used > copy.destination && used + total > count)))
        throw XlsError("the copies would push " + what + "s past the last " + what + " of " +
                       m_limits.sheetKind + " (" +
                       (columns ? std::string(m_limits.lastColumnName) : std::to_string(count)) +
                       ")");
    return copy;
}

template <class Row>
void GridSheet<Row>::insertRowCopies(int firstRow, int lastRow, int destinationRow, int copies) {
    // beforeEdit() runs first since it is the format's chance to close a gap; requireNoGap() then
    // checks that it did.
    beforeEdit(-1);
    requireNoGap();
    copyRows(firstRow, lastRow, destinationRow, copies, true);
}

// Source and destination are the same row, so that row ends up just after the gap. For row 5 and 3
// copies the gap is 0-based rows 4..6; the source row becomes row 7 but keeps slot 4.
template <class Row>
void GridSheet<Row>::insertRowGap(int row, int copies) {
    if (m_gapSize > 0)
        throw XlsError("internal error: sheet \"" + m_name + "\" has two gaps");
    copyRows(row, row, row, copies, false);
}

template <class Row>
void GridSheet<Row>::requireNoGap() const {
    if (m_gapSize > 0)
        throw XlsError("internal error: sheet \"" + m_name + "\" was edited with a gap");
}

// After this, slots and row numbers agree again. The insert position is valid because copyRows()
// padded m_rows up to the gap's start. The rows come back empty, so the format has to supply their
// cells.
template <class Row>
void GridSheet<Row>::closeGap() {
    if (m_gapSize == 0)
        return;
    m_rows.insert(m_rows.begin() + m_gapAt, static_cast<std::size_t>(m_gapSize), Row{});
    m_gapAt = m_gapSize = 0;
}

// Indexes m_rows by row number, not through slotOf(), which is right only while there is no gap;
// both callers check that first. With `cells` false the references and merges change as for real
// copies, but no rows are inserted.
template <class Row>
void GridSheet<Row>::copyRows(int firstRow, int lastRow, int destinationRow, int copies,
                              bool cells) {
    const BlockCopy copy = plan(false, firstRow, lastRow, destinationRow, copies);
    if (copies == 0)
        return;
    const int k = copy.size, src = copy.source, dst = copy.destination, n = copy.total();

    // The source block as it is now, before any reference moves.
    std::vector<Row> source(static_cast<std::size_t>(k));
    // Source rows past the end of m_rows stay default rows, so their copies come out empty.
    for (int j = 0; j < k && static_cast<std::size_t>(src + j) < m_rows.size(); ++j) {
        Row row = m_rows[static_cast<std::size_t>(src + j)];
        for (auto& c : row.cells)
            keepSource(c, src + j, false);
        source[static_cast<std::size_t>(j)] = std::move(row);
    }
    // Has to be collected before adjustAll(), which moves these ranges when they lie at or below
    // the destination.
    const std::vector<Merge> sourceMerges = mergesWithin(copy);

    const formula::Edit edit = copy.edit();
    adjustAll(edit);
    if (!cells) {
        copyMerges(copy, sourceMerges);
        if (static_cast<std::size_t>(dst) > m_rows.size())
            m_rows.resize(static_cast<std::size_t>(dst));
        m_gapAt = dst;
        m_gapSize = n;
        return;
    }
    // All copies are built aside and inserted at once, so the rows below shift a single time
    // however many copies there are.
    std::vector<Row> block(static_cast<std::size_t>(n));
    for (int i = 0; i < copies; ++i) {
        for (int j = 0; j < k; ++j) {
            const int target = dst + i * k + j;
            Row& row = block[static_cast<std::size_t>(i * k + j)];
            row = source[static_cast<std::size_t>(j)];
            // The shift counts from the source's old row: with source 4, size 2 and destination 6,
            // the second row of copy 1 goes to row 9, which is 4 below its source row 5.
            for (auto& c : row.cells)
                placeCopy(c, target - (src + j), 0, edit);
        }
    }
    copyMerges(copy, sourceMerges);
    // At this point the copies are still in `block`, not in m_rows; in insertColumnCopies() they
    // are already in their rows.
    copiesPlaced();
    // The destination may lie below the last stored row; without the padding the insert position
    // would be past the end.
    if (static_cast<std::size_t>(dst) > m_rows.size())
        m_rows.resize(static_cast<std::size_t>(dst));
    m_rows.insert(m_rows.begin() + dst, std::make_move_iterator(block.begin()),
                  std::make_move_iterator(block.end()));
}

template <class Row>
void GridSheet<Row>::deleteRows(int firstRow, int count) {
    requireWorksheet();
    beforeEdit(-1);
    if (firstRow < 1 || count < 0 || firstRow > m_limits.maxRow + 1)
        throw XlsError("bad row deletion at row " + std::to_string(firstRow));
    if (count == 0)
        return;
    const int first = firstRow - 1;
    // Clips the count to the sheet, which also keeps first + count from overflowing. With 65536
    // rows, deleting 100 from row 65530 becomes a deletion of 7.
    count = std::min(count, m_limits.maxRow + 1 - first);
    if (m_gapSize > 0 && first < m_gapAt + m_gapSize && first + count > m_gapAt)
        throw XlsError("internal error: rows of a gap of sheet \"" + m_name + "\" deleted");
    adjustAll(formula::Edit{false, true, first, count});
    // The deleted rows do not overlap a gap, so they occupy consecutive slots. Rows past the end
    // of m_rows have nothing to erase, though references to them were still adjusted.
    if (const std::size_t slot = slotOf(first); slot < m_rows.size()) {
        auto end = std::min(m_rows.size(), slot + static_cast<std::size_t>(count));
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(slot),
                     m_rows.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

// Rebuilds each row as the cells left of the destination, then the copies, then the remaining
// cells moved right by the total. That order keeps the columns sorted, as the binary searches
// require.
template <class Row>
void GridSheet<Row>::insertColumnCopies(int firstColumn, int lastColumn, int destinationColumn,
                                        int copies) {
    beforeEdit(-1);
    requireNoGap();
    const BlockCopy copy = plan(true, firstColumn, lastColumn, destinationColumn, copies);
    if (copies == 0)
        return;
    const int k = copy.size, src = copy.source, dst = copy.destination, n = copy.total();
    using Column = decltype(CellType::column);

    // Source cells of every row, before any reference moves.
    std::vector<std::vector<CellType>> source(m_rows.size());
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        for (const auto& c : m_rows[r].cells) {
            if (c.column < src || c.column >= src + k)
                continue;
            source[r].push_back(c);
            keepSource(source[r].back(), static_cast<int>(r), true);
        }
    }
    const std::vector<Merge> sourceMerges = mergesWithin(copy);

    const formula::Edit edit = copy.edit();
    adjustAll(edit);
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        auto& cells = m_rows[r].cells;
        std::vector<CellType> out;
        out.reserve(cells.size() + source[r].size() * static_cast<std::size_t>(copies));
        auto split = std::lower_bound(cells.begin(), cells.end(), dst,
                                      [](const CellType& c, int col) { return c.column < col; });
        out.insert(out.end(), std::make_move_iterator(cells.begin()),
                   std::make_move_iterator(split));
        for (int i = 0; i < copies; ++i) {
            for (const auto& s : source[r]) {
                CellType c = s;
                // Keeps the cell's offset within the block, so columns without a cell stay holes
                // in each copy. With source 2, size 2 and destination 5, column 3 in copy 1 lands
                // on 5 + 2 + 1 = 8.
                const int target = dst + i * k + (s.column - src);
                c.column = static_cast<Column>(target);
                placeCopy(c, 0, target - s.column, edit);
                out.push_back(std::move(c));
            }
        }
        for (auto it = split; it != cells.end(); ++it) {
            CellType c = std::move(*it);
            c.column = static_cast<Column>(c.column + n);
            out.push_back(std::move(c));
        }
        cells = std::move(out);
        if (!cells.empty())
            m_lastColumn = std::max<int>(m_lastColumn, cells.back().column);
    }
    copyColumnFormats(copy);
    copyMerges(copy, sourceMerges);
    copiesPlaced();
}

// The member definitions live in this file, so a new Row type links only once it has an
// instantiation here.
template class GridSheet<BiffRow>;
#ifndef TERRAGEST_NO_XLSX
template class GridSheet<XlsxRow>;
#endif

} // namespace xls
