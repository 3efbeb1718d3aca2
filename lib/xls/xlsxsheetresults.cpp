// XlsxSheet::storeFormulaResults: every formula cell gets as its <v> the result the library's
// evaluator computes for it (with t="str", "b" or "e" for a text, a boolean or an error), so
// readers that do not recalculate show the right figures. A formula without a result (array
// formulas among them) keeps no old value; the workbook asks for a full recalculation on load
// in any case (XlsxBook::toBytes).
#include "xls/formularesults.h"
#include "xls/xlsxsheet.h"

#include <charconv>

namespace xls {

namespace {

std::string errorText(int code) {
    Cell e;
    e.kind = CellKind::Error;
    e.errorCode = code;
    return e.toText();
}

std::string numberText(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool isArray(const XlsxCell& c) {
    for (const auto& [k, v] : c.more().formulaAttributes)
        if (k == "t" && v != "normal")
            return true;
    return false;
}

} // namespace

void XlsxSheet::storeFormulaResults() {
    if (!m_worksheet)
        return;
    const auto formulaAt = [this](int row, int column) -> const XCell* {
        const XCell* c = find(row, column);
        return c && c->hasFormula ? c : nullptr;
    };
    FormulaResults results(FormulaResults::Access{
        [&](int row, int column) { return formulaAt(row, column) != nullptr; },
        [this](int row, int column) { return valueOfCell(cell(row + 1, column + 1)); },
        [&](int row, int column, const eval::CellReader& cells) -> std::optional<eval::Value> {
            const XCell* c = formulaAt(row, column);
            if (isArray(*c))
                return std::nullopt;
            return eval::evaluateText(c->more().formula, cells);
        }});
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        for (XCell& c : m_rows[r].cells) {
            if (!c.hasFormula)
                continue;
            const std::optional<eval::Value> v = results.result(int(r), c.column);
            c.formulaChanged = false;
            if (!v) {
                c.value.clear();
                c.setType(XCell::Type::None);
                continue;
            }
            switch (v->kind) {
            case eval::Value::Kind::Empty:
                c.value = "0";
                c.setType(XCell::Type::None);
                break;
            case eval::Value::Kind::Number:
                c.value = numberText(v->number);
                c.setType(XCell::Type::None);
                break;
            case eval::Value::Kind::Text:
                c.value = v->text;
                c.setType(XCell::Type::String);
                break;
            case eval::Value::Kind::Boolean:
                c.value = v->number != 0 ? "1" : "0";
                c.setType(XCell::Type::Boolean);
                break;
            case eval::Value::Kind::Error:
                c.value = errorText(v->error);
                c.setType(XCell::Type::Error);
                break;
            }
        }
    }
}

} // namespace xls
