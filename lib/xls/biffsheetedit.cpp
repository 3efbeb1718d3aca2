// BiffSheet's edits: cell writes, column widths, and its part of GridSheet's row and column edits:
// moving the references of the whole workbook (this sheet's formulas and array ranges, 3-D
// references of the other sheets, defined names, range records) and placing copied formulas.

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

void BiffSheet::store(int row, int column, const Cell& value) {
    // The string goes in first: a text the shared strings refuse leaves the cell as it was.
    const std::uint32_t index = value.kind == CellKind::Text ? m_book.strings().add(value.text) : 0;
    BiffCell& c = touch(row, column);
    switch (value.kind) {
    case CellKind::Text:
        c.type = BiffCell::String;
        c.index = index;
        break;
    case CellKind::Number:
        c.type = BiffCell::Number;
        c.number = value.number;
        break;
    case CellKind::Boolean:
        c.type = BiffCell::BoolErr;
        c.boolErr = value.boolean ? 1 : 0;
        c.isError = false;
        break;
    default:
        c.type = BiffCell::Blank;
        break;
    }
}

void BiffSheet::storeWidth(int column, int width) {
    ColumnInfo& info = m_columns[static_cast<std::size_t>(column)];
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

formula::Scope BiffSheet::ownScope() const {
    const int index = m_book.indexOf(*this);
    return formula::Scope{
        true, [this, index](std::uint16_t ixti) { return m_book.refersTo(ixti, index); }};
}

void BiffSheet::moveReferences(const formula::Edit& edit) {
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
    const formula::Scope scope = ownScope();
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

void BiffSheet::keepSource(BiffCell& cell, int row, bool columns) {
    if (cell.type != BiffCell::Formula)
        return;
    const BiffFormula& f = m_formulas[cell.index];
    if (!f.rgce.empty() && (f.rgce[0] == 0x01 || f.rgce[0] == 0x02))
        throw XlsError((columns ? "column " + std::to_string(cell.column + 1)
                                : "row " + std::to_string(row + 1)) +
                       " holds an array or table formula, which cannot be copied");
    cell.index = static_cast<std::uint32_t>(m_keptFormulas.size());
    m_keptFormulas.push_back(f);
}

void BiffSheet::placeCopy(BiffCell& cell, int rows, int columns, const formula::Edit& edit) {
    if (cell.type != BiffCell::Formula)
        return;
    BiffFormula f = m_keptFormulas[cell.index];
    formula::shiftRelative(f.rgce, rows, columns);
    formula::applyEdit(f.rgce, edit, ownScope(), true);
    cell.index = addFormula(std::move(f));
}

void BiffSheet::copyColumnFormats(const BlockCopy& copy) {
    const std::array<ColumnInfo, 256> columns = m_columns;
    const int dst = copy.destination, n = copy.total();
    for (int c = 255; c >= dst; --c)
        m_columns[static_cast<std::size_t>(c)] =
            c - n >= dst ? columns[static_cast<std::size_t>(c - n)] : ColumnInfo{};
    for (int i = 0; i < copy.copies; ++i)
        for (int j = 0; j < copy.size; ++j)
            m_columns[static_cast<std::size_t>(dst + i * copy.size + j)] =
                columns[static_cast<std::size_t>(copy.source + j)];
}

} // namespace xls
