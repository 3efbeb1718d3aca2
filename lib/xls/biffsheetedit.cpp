// BiffSheet's edits: cell writes, row and column copies, row deletion, column widths.
// Every structural edit first moves the references of the whole workbook (this sheet's formulas,
// 3-D references of the other sheets, defined names, merged ranges) and then moves the cells.

#include "xls/biffsheet.h"

#include "xls/biffworkbook.h"
#include "xls/bytes.h"
#include "xls/error.h"

#include <algorithm>

namespace xls {

namespace {

using formula::moveEndpoint;

// FORMULA grbit fAlwaysCalc: the application recalculates the cell when it loads the file, so a
// moved or copied formula never shows a stale cached value.
constexpr std::uint16_t kAlwaysCalc = 0x0001;

// The Exp/Tbl token of an array or table formula points at its master cell.
void moveMaster(std::string& rgce, const formula::Edit& e) {
    if (rgce.size() != 5 || (rgce[0] != 0x01 && rgce[0] != 0x02))
        return;
    char* at = rgce.data() + (e.columns ? 3 : 1);
    int v = get16(at);
    if (!e.remove && v >= e.at)
        put16(at, static_cast<std::uint16_t>(v + e.count));
    else if (e.remove && v >= e.at + e.count)
        put16(at, static_cast<std::uint16_t>(v - e.count));
}

} // namespace

void BiffSheet::setText(int row, int column, std::string_view utf8) {
    requireWorksheet();
    checkAddress(row, column);
    const std::uint32_t index = m_book.strings().add(utf8);
    BiffCell& c = touch(row - 1, column - 1);
    c.type = BiffCell::String;
    c.index = index;
}

void BiffSheet::setNumber(int row, int column, double value) {
    requireWorksheet();
    checkAddress(row, column);
    BiffCell& c = touch(row - 1, column - 1);
    c.type = BiffCell::Number;
    c.number = value;
}

void BiffSheet::setBoolean(int row, int column, bool value) {
    requireWorksheet();
    checkAddress(row, column);
    BiffCell& c = touch(row - 1, column - 1);
    c.type = BiffCell::BoolErr;
    c.boolErr = value ? 1 : 0;
    c.isError = false;
}

void BiffSheet::setEmpty(int row, int column) {
    requireWorksheet();
    checkAddress(row, column);
    BiffCell& c = touch(row - 1, column - 1);
    c.type = BiffCell::Blank;
}

void BiffSheet::setColumnWidth(int column, int width) {
    requireWorksheet();
    if (column < 1 || column > 256)
        throw XlsError("column " + std::to_string(column) + " lies outside an .xls sheet");
    if (width < 0 || width > 0xFFFF)
        throw XlsError("column width " + std::to_string(width) + " is out of range");
    ColumnInfo& info = m_columns[static_cast<std::size_t>(column - 1)];
    info.present = true;
    info.width = static_cast<std::uint16_t>(width);
}

void BiffSheet::indexFormula(std::uint32_t index) {
    const BiffFormula& f = m_formulas[index];
    if (f.summary.extras)
        m_formulasWithExtras.push_back(index);
    else if (f.summary.maxRow >= 0)
        m_formulasByRow.emplace(f.summary.maxRow, index);
}

void BiffSheet::reindexFormulas() {
    m_formulasByRow.clear();
    m_formulasWithExtras.clear();
    for (std::uint32_t i = 0; i < m_formulas.size(); ++i)
        indexFormula(i);
}

std::uint32_t BiffSheet::addFormula(BiffFormula f) {
    f.summary = formula::summarize(f.rgce);
    f.grbit |= kAlwaysCalc; // a copy: its cached value is its source's
    const auto index = static_cast<std::uint32_t>(m_formulas.size());
    m_formulas.push_back(std::move(f));
    indexFormula(index);
    return index;
}

void BiffSheet::adjustAll(const formula::Edit& edit) {
    // Array and table formulas own a range of cells; an edit may move it, never cut it.
    for (std::uint32_t i : m_formulasWithExtras) {
        for (Record& a : m_formulas[i].attached) {
            if ((a.sid != sid::Array && a.sid != sid::Table) || a.data.size() < 6)
                continue;
            int first = edit.columns ? static_cast<unsigned char>(a.data[4]) : get16(a.data.data());
            int last =
                edit.columns ? static_cast<unsigned char>(a.data[5]) : get16(a.data.data() + 2);
            bool cut = edit.remove ? (first < edit.at + edit.count && last >= edit.at &&
                                      !(first >= edit.at && last < edit.at + edit.count))
                                   : (first < edit.at && edit.at <= last);
            if (cut)
                throw XlsError("the edit would cut through an array formula of sheet \"" + m_name +
                               "\"");
        }
    }
    for (std::uint32_t i : m_formulasWithExtras) {
        for (Record& a : m_formulas[i].attached) {
            if ((a.sid != sid::Array && a.sid != sid::Table) || a.data.size() < 6)
                continue;
            for (int k = 0; k < 2; ++k) {
                if (edit.columns) {
                    int v = static_cast<unsigned char>(a.data[4 + static_cast<std::size_t>(k)]);
                    int moved = moveEndpoint(v, edit, k == 0);
                    a.data[4 + static_cast<std::size_t>(k)] =
                        static_cast<char>(std::clamp(moved, 0, formula::kMaxColumn));
                } else {
                    char* at = a.data.data() + 2 * k;
                    put16(at, static_cast<std::uint16_t>(std::clamp(
                                  moveEndpoint(get16(at), edit, k == 0), 0, formula::kMaxRow)));
                }
            }
        }
    }
    int index = m_book.indexOf(*this);
    formula::Scope scope{
        true, [this, index](std::uint16_t ixti) { return m_book.refersTo(ixti, index); }};
    auto adjust = [&](BiffFormula& f) {
        moveMaster(f.rgce, edit);
        if (formula::applyEdit(f.rgce, edit, scope)) {
            f.summary = formula::summarize(f.rgce);
            f.grbit |= kAlwaysCalc;
        }
        // An array formula's own tokens live in its ARRAY record.
        for (Record& a : f.attached) {
            if (a.sid != sid::Array || a.data.size() < 14)
                continue;
            std::size_t cce = get16(a.data.data() + 12);
            if (14 + cce > a.data.size())
                continue;
            std::string rgce = a.data.substr(14, cce);
            if (formula::applyEdit(rgce, edit, scope))
                a.data.replace(14, cce, rgce);
        }
    };
    if (edit.columns) {
        for (auto& f : m_formulas)
            adjust(f);
        reindexFormulas();
    } else {
        // Only formulas naming a row at or below the edit can change.
        std::vector<std::uint32_t> hit;
        for (auto it = m_formulasByRow.lower_bound(edit.at); it != m_formulasByRow.end();) {
            hit.push_back(it->second);
            it = m_formulasByRow.erase(it);
        }
        for (std::uint32_t i : hit) {
            adjust(m_formulas[i]);
            indexFormula(i);
        }
        for (std::uint32_t i : m_formulasWithExtras)
            adjust(m_formulas[i]);
    }
    adjustRangeRecords(edit, scope);
    std::vector<Merge> kept;
    for (Merge m : m_merges) {
        int& a = edit.columns ? m.c1 : m.r1;
        int& b = edit.columns ? m.c2 : m.r2;
        a = moveEndpoint(a, edit, true);
        b = moveEndpoint(b, edit, false);
        int limit = edit.columns ? formula::kMaxColumn : formula::kMaxRow;
        if (a <= b && b <= limit && (m.r1 != m.r2 || m.c1 != m.c2))
            kept.push_back(m);
    }
    m_merges = std::move(kept);
    m_book.propagateEdit(*this, edit);
}

void BiffSheet::applyForeignEdit(const formula::Edit& edit, const formula::Scope& scope) {
    // Only 3-D references can name another sheet, and those formulas all have extras.
    for (std::uint32_t i : m_formulasWithExtras) {
        BiffFormula& f = m_formulas[i];
        if (formula::applyEdit(f.rgce, edit, scope)) {
            f.summary = formula::summarize(f.rgce);
            f.grbit |= kAlwaysCalc;
        }
    }
}

void BiffSheet::insertRowCopies(int firstRow, int lastRow, int destinationRow, int copies) {
    requireWorksheet();
    if (firstRow < 1 || lastRow < firstRow || destinationRow < 1 || copies < 0 ||
        lastRow > formula::kMaxRow + 1 || destinationRow > formula::kMaxRow + 1)
        throw XlsError("bad row copy: rows " + std::to_string(firstRow) + ".." +
                       std::to_string(lastRow) + " to row " + std::to_string(destinationRow));
    if (firstRow < destinationRow && destinationRow <= lastRow)
        throw XlsError("the rows to copy cannot lie across the destination row");
    if (copies == 0)
        return;
    const int k = lastRow - firstRow + 1;
    const long long total = static_cast<long long>(k) * copies;
    const int src = firstRow - 1, dst = destinationRow - 1;
    const int used = this->lastRow(); // 1-based, 0 when empty
    if (dst + total > formula::kMaxRow + 1 || (used > dst && used + total > formula::kMaxRow + 1))
        throw XlsError("the copies would push rows past the last row of an .xls sheet (65536)");
    const int n = static_cast<int>(total);

    // The source block as it is now, before any reference moves.
    std::vector<BiffRow> source(static_cast<std::size_t>(k));
    std::vector<BiffFormula> sourceFormulas;
    for (int j = 0; j < k; ++j) {
        if (static_cast<std::size_t>(src + j) >= m_rows.size())
            break;
        BiffRow row = m_rows[static_cast<std::size_t>(src + j)];
        for (auto& c : row.cells) {
            if (c.type != BiffCell::Formula)
                continue;
            const BiffFormula& f = m_formulas[c.index];
            if (!f.rgce.empty() && (f.rgce[0] == 0x01 || f.rgce[0] == 0x02))
                throw XlsError("row " + std::to_string(src + j + 1) +
                               " holds an array or table formula, which cannot be copied");
            c.index = static_cast<std::uint32_t>(sourceFormulas.size());
            sourceFormulas.push_back(f);
        }
        source[static_cast<std::size_t>(j)] = std::move(row);
    }
    std::vector<Merge> sourceMerges;
    for (const Merge& m : m_merges)
        if (m.r1 >= src && m.r2 < src + k)
            sourceMerges.push_back(m);

    const formula::Edit edit{false, false, dst, n};
    adjustAll(edit);

    int index = m_book.indexOf(*this);
    formula::Scope self{true,
                        [this, index](std::uint16_t ixti) { return m_book.refersTo(ixti, index); }};
    std::vector<BiffRow> block(static_cast<std::size_t>(n));
    for (int i = 0; i < copies; ++i) {
        for (int j = 0; j < k; ++j) {
            const int target = dst + i * k + j;
            BiffRow& row = block[static_cast<std::size_t>(i * k + j)];
            row = source[static_cast<std::size_t>(j)];
            for (auto& c : row.cells) {
                if (c.type != BiffCell::Formula)
                    continue;
                BiffFormula f = sourceFormulas[c.index];
                formula::shiftRelative(f.rgce, target - (src + j), 0);
                formula::applyEdit(f.rgce, edit, self, true);
                c.index = addFormula(std::move(f));
            }
        }
        for (Merge m : sourceMerges) {
            int offset = dst + i * k - src;
            m.r1 += offset;
            m.r2 += offset;
            m_merges.push_back(m);
        }
    }
    if (static_cast<std::size_t>(dst) > m_rows.size())
        m_rows.resize(static_cast<std::size_t>(dst));
    m_rows.insert(m_rows.begin() + dst, std::make_move_iterator(block.begin()),
                  std::make_move_iterator(block.end()));
}

void BiffSheet::deleteRows(int firstRow, int count) {
    requireWorksheet();
    if (firstRow < 1 || count < 0 || firstRow > formula::kMaxRow + 1)
        throw XlsError("bad row deletion at row " + std::to_string(firstRow));
    if (count == 0)
        return;
    const int first = firstRow - 1;
    count = std::min(count, formula::kMaxRow + 1 - first);
    adjustAll(formula::Edit{false, true, first, count});
    if (static_cast<std::size_t>(first) < m_rows.size()) {
        auto end = std::min(m_rows.size(), static_cast<std::size_t>(first + count));
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

void BiffSheet::insertColumnCopies(int firstColumn, int lastColumn, int destinationColumn,
                                   int copies) {
    requireWorksheet();
    if (firstColumn < 1 || lastColumn < firstColumn || destinationColumn < 1 || copies < 0 ||
        lastColumn > 256 || destinationColumn > 256)
        throw XlsError("bad column copy: columns " + std::to_string(firstColumn) + ".." +
                       std::to_string(lastColumn) + " to column " +
                       std::to_string(destinationColumn));
    if (firstColumn < destinationColumn && destinationColumn <= lastColumn)
        throw XlsError("the columns to copy cannot lie across the destination column");
    if (copies == 0)
        return;
    const int k = lastColumn - firstColumn + 1;
    const long long total = static_cast<long long>(k) * copies;
    const int src = firstColumn - 1, dst = destinationColumn - 1;
    const int used = this->lastColumn();
    if (dst + total > 256 || (used > dst && used + total > 256))
        throw XlsError("the copies would push cells past the last column of an .xls sheet (IV)");
    const int n = static_cast<int>(total);

    // Source cells of every row and source columns, before any move.
    struct SourceCell {
        BiffCell cell;
        BiffFormula formula;
    };
    std::vector<std::vector<SourceCell>> source(m_rows.size());
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        for (const auto& c : m_rows[r].cells) {
            if (c.column < src || c.column >= src + k)
                continue;
            SourceCell s{c, {}};
            if (c.type == BiffCell::Formula) {
                s.formula = m_formulas[c.index];
                if (!s.formula.rgce.empty() &&
                    (s.formula.rgce[0] == 0x01 || s.formula.rgce[0] == 0x02))
                    throw XlsError("column " + std::to_string(c.column + 1) +
                                   " holds an array or table formula, which cannot be copied");
            }
            source[r].push_back(std::move(s));
        }
    }
    std::array<ColumnInfo, 256> columns = m_columns;
    std::vector<Merge> sourceMerges;
    for (const Merge& m : m_merges)
        if (m.c1 >= src && m.c2 < src + k)
            sourceMerges.push_back(m);

    const formula::Edit edit{true, false, dst, n};
    adjustAll(edit);
    int index = m_book.indexOf(*this);
    formula::Scope self{true,
                        [this, index](std::uint16_t ixti) { return m_book.refersTo(ixti, index); }};
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        auto& cells = m_rows[r].cells;
        std::vector<BiffCell> out;
        out.reserve(cells.size() + source[r].size() * static_cast<std::size_t>(copies));
        auto split = std::lower_bound(cells.begin(), cells.end(), dst,
                                      [](const BiffCell& c, int col) { return c.column < col; });
        out.insert(out.end(), cells.begin(), split);
        for (int i = 0; i < copies; ++i) {
            for (const auto& s : source[r]) {
                BiffCell c = s.cell;
                const int target = dst + i * k + (c.column - src);
                c.column = static_cast<std::uint16_t>(target);
                if (c.type == BiffCell::Formula) {
                    BiffFormula f = s.formula;
                    formula::shiftRelative(f.rgce, 0, target - s.cell.column);
                    formula::applyEdit(f.rgce, edit, self, true);
                    c.index = addFormula(std::move(f));
                }
                out.push_back(c);
            }
        }
        for (auto it = split; it != cells.end(); ++it) {
            BiffCell c = *it;
            c.column = static_cast<std::uint16_t>(c.column + n);
            out.push_back(c);
        }
        cells = std::move(out);
        if (!cells.empty())
            m_lastColumn = std::max<int>(m_lastColumn, cells.back().column);
    }
    for (int c = 255; c >= dst; --c)
        m_columns[static_cast<std::size_t>(c)] =
            c - n >= dst ? columns[static_cast<std::size_t>(c - n)] : ColumnInfo{};
    for (int i = 0; i < copies; ++i) {
        for (int j = 0; j < k; ++j)
            m_columns[static_cast<std::size_t>(dst + i * k + j)] =
                columns[static_cast<std::size_t>(src + j)];
        for (Merge m : sourceMerges) {
            int offset = dst + i * k - src;
            m.c1 += offset;
            m.c2 += offset;
            m_merges.push_back(m);
        }
    }
}

} // namespace xls
