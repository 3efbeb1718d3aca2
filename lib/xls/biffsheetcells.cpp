// BiffSheet's cell access: finding and creating cells, reading values, formats, widths and heights.

#include "xls/biffsheet.h"

#include "xls/biffworkbook.h"
#include "xls/bytes.h"
#include "xls/error.h"
#include "xls/unicode.h"

#include <algorithm>

namespace xls {

namespace {

std::u16string readUnicodeString(ByteReader& in) {
    std::uint16_t cch = in.u16();
    bool high = in.u8() & 0x01;
    return decodeBiffChars(in.bytes(std::size_t(cch) * (high ? 2 : 1)), high);
}

} // namespace

void BiffSheet::requireWorksheet() const {
    if (!m_worksheet)
        throw XlsError("sheet \"" + m_name + "\" is not a worksheet and cannot be edited");
}

void BiffSheet::checkAddress(int row, int column) const {
    if (row < 1 || row > formula::kMaxRow + 1 || column < 1 || column > formula::kMaxColumn + 1)
        throw XlsError("cell (" + std::to_string(row) + ", " + std::to_string(column) +
                       ") lies outside an .xls sheet (65536 rows x 256 columns)");
}

const BiffCell* BiffSheet::find(int row, int column) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return nullptr;
    const auto& cells = m_rows[static_cast<std::size_t>(row)].cells;
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const BiffCell& c, int col) { return c.column < col; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

BiffCell& BiffSheet::touch(int row, int column) {
    m_lastColumn = std::max(m_lastColumn, column);
    if (static_cast<std::size_t>(row) >= m_rows.size())
        m_rows.resize(static_cast<std::size_t>(row) + 1);
    auto& cells = m_rows[static_cast<std::size_t>(row)].cells;
    if (cells.empty() || cells.back().column < column) {
        BiffCell c;
        c.column = static_cast<std::uint16_t>(column);
        c.xf = defaultXf(row, column);
        cells.push_back(c);
        return cells.back();
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const BiffCell& c, int col) { return c.column < col; });
    if (it != cells.end() && it->column == column)
        return *it;
    BiffCell c;
    c.column = static_cast<std::uint16_t>(column);
    c.xf = defaultXf(row, column);
    return *cells.insert(it, c);
}

std::uint16_t BiffSheet::defaultXf(int row, int column) const {
    if (static_cast<std::size_t>(row) < m_rows.size()) {
        const std::string& rec = m_rows[static_cast<std::size_t>(row)].record;
        if (rec.size() >= 16 && (get16(rec.data() + 12) & 0x0080))
            return get16(rec.data() + 14) & 0x0FFF;
    }
    const ColumnInfo& info = m_columns[static_cast<std::size_t>(column)];
    return info.present ? info.xf : 15;
}

int BiffSheet::lastRow() const {
    for (std::size_t r = m_rows.size(); r > 0; --r)
        if (!m_rows[r - 1].cells.empty())
            return static_cast<int>(r);
    return 0;
}

int BiffSheet::lastColumn() const {
    return m_lastColumn + 1;
}

Cell BiffSheet::cell(int row, int column) const {
    Cell out;
    if (row < 1 || column < 1)
        return out;
    const BiffCell* c = find(row - 1, column - 1);
    if (!c)
        return out;
    out.format = c->xf;
    switch (c->type) {
    case BiffCell::Blank:
        break;
    case BiffCell::Number:
        out.kind = CellKind::Number;
        out.number = c->number;
        break;
    case BiffCell::String:
        out.kind = CellKind::Text;
        out.text = m_book.strings().text(c->index);
        break;
    case BiffCell::BoolErr:
        out.kind = c->isError ? CellKind::Error : CellKind::Boolean;
        out.boolean = !c->isError && c->boolErr != 0;
        out.errorCode = c->isError ? c->boolErr : 0;
        break;
    case BiffCell::Formula: {
        out.formula = true;
        const BiffFormula& f = m_formulas[c->index];
        const char* v = f.value.data();
        if (static_cast<unsigned char>(v[6]) == 0xFF && static_cast<unsigned char>(v[7]) == 0xFF) {
            switch (v[0]) {
            case 0:
                out.kind = CellKind::Text;
                for (const auto& a : f.attached) {
                    if (a.sid != sid::String)
                        continue;
                    try {
                        std::string all = a.joined();
                        ByteReader in(all, "STRING record");
                        out.text = utf16ToUtf8(readUnicodeString(in));
                    } catch (const XlsError&) {
                        out.text.clear();
                    }
                }
                break;
            case 1:
                out.kind = CellKind::Boolean;
                out.boolean = v[2] != 0;
                break;
            case 2:
                out.kind = CellKind::Error;
                out.errorCode = static_cast<unsigned char>(v[2]);
                break;
            default:
                out.kind = CellKind::Text;
                break;
            }
        } else {
            out.kind = CellKind::Number;
            out.number = getDouble(v);
        }
        break;
    }
    }
    return out;
}

std::string BiffSheet::formula(int row, int column) const {
    const BiffCell* c = row >= 1 && column >= 1 ? find(row - 1, column - 1) : nullptr;
    if (!c || c->type != BiffCell::Formula)
        return {};
    return formula::render(m_formulas[c->index].rgce,
                           [this](std::uint16_t ixti) { return m_book.sheetNameOfIxti(ixti); });
}

int BiffSheet::columnWidth(int column) const {
    if (column < 1 || column > 256)
        throw XlsError("column " + std::to_string(column) + " lies outside an .xls sheet");
    const ColumnInfo& info = m_columns[static_cast<std::size_t>(column - 1)];
    return info.present ? info.width : m_defaultWidth;
}

int BiffSheet::rowHeight(int row) const {
    if (row >= 1 && static_cast<std::size_t>(row) <= m_rows.size()) {
        const std::string& rec = m_rows[static_cast<std::size_t>(row - 1)].record;
        if (rec.size() >= 16)
            return get16(rec.data() + 6) & 0x7FFF;
    }
    return m_defaultHeight;
}

std::vector<CellRange> BiffSheet::mergedRanges() const {
    std::vector<CellRange> out;
    for (const auto& m : m_merges)
        out.push_back(CellRange{m.r1 + 1, m.c1 + 1, m.r2 + 1, m.c2 + 1});
    return out;
}

} // namespace xls
