// BiffSheet::storeFormulaResults: every FORMULA record gets the result the library's evaluator
// computes for it as its cached value (8 bytes, and a STRING record after it for a text), so
// readers that do not recalculate show the right figures. A formula without a result keeps no
// old value: it gets an empty text and fAlwaysCalc, so that the spreadsheet application computes
// it when it loads the file.
#include "xls/biffsheet.h"
#include "xls/biffworkbook.h"
#include "xls/bytes.h"
#include "xls/formularesults.h"
#include "xls/unicode.h"

namespace xls {

namespace {

constexpr std::uint16_t kAlwaysCalc = 0x0001;

// The 8 bytes of a non-numeric result: type, value in byte 2, 0xFFFF in bytes 6-7.
std::string special(std::uint8_t type, std::uint8_t value = 0) {
    std::string v(8, '\0');
    v[0] = static_cast<char>(type);
    v[2] = static_cast<char>(value);
    v[6] = v[7] = static_cast<char>(0xFF);
    return v;
}

// The STRING record of a text result; nothing when the text would need a CONTINUE record.
std::optional<Record> stringRecord(const std::string& utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    if (units.size() > 0xFFFF || 3 + units.size() * 2 > kMaxRecordData)
        return std::nullopt;
    Record r;
    r.sid = sid::String;
    append16(r.data, static_cast<std::uint16_t>(units.size()));
    r.data += '\x01';
    for (char16_t u : units)
        append16(r.data, static_cast<std::uint16_t>(u));
    return r;
}

} // namespace

void BiffSheet::storeFormulaResults() {
    if (!m_worksheet || m_formulas.empty())
        return;
    const auto formulaAt = [this](int row, int column) -> const BiffCell* {
        const BiffCell* c = find(row, column);
        return c && c->type == BiffCell::Formula ? c : nullptr;
    };
    FormulaResults results(FormulaResults::Access{
        [&](int row, int column) { return formulaAt(row, column) != nullptr; },
        [this](int row, int column) { return valueOfCell(cell(row + 1, column + 1)); },
        [&](int row, int column, const eval::CellReader& cells) {
            return eval::evaluateBiff(m_formulas[formulaAt(row, column)->index].rgce, cells);
        }});
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        for (const BiffCell& c : m_rows[r].cells) {
            if (c.type != BiffCell::Formula)
                continue;
            BiffFormula& f = m_formulas[c.index];
            std::erase_if(f.attached, [](const Record& a) { return a.sid == sid::String; });
            const std::optional<eval::Value> v = results.result(int(r), c.column);
            std::optional<Record> text;
            if (v && v->kind == eval::Value::Kind::Text && !v->text.empty()) {
                text = stringRecord(v->text);
                if (!text) {
                    f.value = special(3);
                    f.grbit |= kAlwaysCalc;
                    continue;
                }
            }
            if (!v) {
                f.value = special(3);
                f.grbit |= kAlwaysCalc;
                continue;
            }
            switch (v->kind) {
            case eval::Value::Kind::Empty:
                f.value.clear();
                appendDouble(f.value, 0);
                break;
            case eval::Value::Kind::Number:
                f.value.clear();
                appendDouble(f.value, v->number);
                break;
            case eval::Value::Kind::Text:
                if (text) {
                    f.value = special(0);
                    f.attached.insert(f.attached.begin(), *text);
                } else {
                    f.value = special(3);
                }
                break;
            case eval::Value::Kind::Boolean:
                f.value = special(1, v->number != 0);
                break;
            case eval::Value::Kind::Error:
                f.value = special(2, static_cast<std::uint8_t>(v->error));
                break;
            }
        }
    }
}

} // namespace xls
