// BiffSheet's cell access: finding and creating cells, reading values, formats, widths and heights.

#include "xls/biffsheet.h"

#include "xls/biffworkbook.h"
#include "xls/bytes.h"
#include "xls/error.h"
#include "xls/unicode.h"

#include <algorithm>

namespace xls {

namespace {

// Reads a 16-bit character count, a flag byte and then the characters. Bit 0 of the flags means
// two bytes per character, so a count of 5 takes 10 bytes with it and 5 without.
std::u16string readUnicodeString(ByteReader& in) {
    std::uint16_t cch = in.u16();
    bool high = in.u8() & 0x01;
    return decodeBiffChars(in.bytes(std::size_t(cch) * (high ? 2 : 1)), high);
}

} // namespace

// XF 15 is the fallback when neither the row nor the column gives a format. Both indexes count
// from 0, and the column must be below 256, the size of m_columns.
BiffCell BiffSheet::blankCell(int row, int column) const {
    BiffCell c;
    c.column = static_cast<std::uint16_t>(column);
    c.xf = 15;
    if (static_cast<std::size_t>(row) < m_rows.size()) {
        const std::string& rec = m_rows[static_cast<std::size_t>(row)].record;
        // The size check covers rows without a ROW record, whose payload is empty. The XF is the
        // low 12 bits of the last word, so the flags above are masked off: 0x1015 gives 0x015, or
        // 21.
        if (rec.size() >= 16 && (get16(rec.data() + 12) & 0x0080)) {
            c.xf = get16(rec.data() + 14) & 0x0FFF;
            return c;
        }
    }
    const ColumnInfo& info = m_columns[static_cast<std::size_t>(column)];
    if (info.present)
        c.xf = info.xf;
    return c;
}

// Row and column count from 1 here, m_rows from 0. A position below 1 or without a stored cell
// gives a default Cell, not an error.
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
        // A cached result is a plain double unless its last two bytes are both 0xFF, a pattern
        // that would be a NaN. Then byte 0 selects the kind, and byte 2 holds the Boolean or error
        // value.
        if (static_cast<unsigned char>(v[6]) == 0xFF && static_cast<unsigned char>(v[7]) == 0xFF) {
            switch (v[0]) {
            case 0:
                out.kind = CellKind::Text;
                for (const auto& a : f.attached) {
                    if (a.sid != sid::String)
                        continue;
                    // An XlsError while decoding costs only the cached text: the cell still reads
                    // as a formula, with empty text.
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

std::optional<int> BiffSheet::ownWidth(int column) const {
    const ColumnInfo& info = m_columns[static_cast<std::size_t>(column)];
    return info.present ? std::optional<int>(info.width) : std::nullopt;
}

std::optional<int> BiffSheet::ownHeight(int row) const {
    if (static_cast<std::size_t>(row) < m_rows.size()) {
        const std::string& rec = m_rows[static_cast<std::size_t>(row)].record;
        // Bit 15 of the word is not part of the height: 0x80FF gives 255.
        if (rec.size() >= 16)
            return get16(rec.data() + 6) & 0x7FFF;
    }
    return std::nullopt;
}

} // namespace xls
