// XlsxSheet::storeFormulaResults: every formula cell gets as its <v> the result the library's
// evaluator computes for it (with t="str", "b" or "e" for a text, a boolean or an error), so
// readers that do not recalculate show the right figures. A formula without a result (array
// formulas among them) keeps no old value; the workbook asks for a full recalculation on load
// in any case (XlsxBook::toBytes).
#include "xls/formularesults.h"
#include "xls/xlsxsheet.h"
#include "xls/xlsxsheetlistvalues.h"

#include <charconv>
#include <set>
#include <unordered_map>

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

void XlsxSheet::storeResult(XCell& c, const std::optional<eval::Value>& v) {
    c.formulaChanged = false;
    if (!v) {
        c.value.clear();
        c.setType(XCell::Type::None);
        return;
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

void XlsxSheet::storeFormulaResults() {
    if (!m_worksheet)
        return;
    // An unmade list stays unmade: its own formulas are computed as its copies are written out
    // (listResults); the columns of it that other formulas read are gathered in one pass.
    for (int row : std::vector<int>(m_list.made))
        releaseRow(row);
    bool readsList = false, gathered = false;
    std::map<int, ListValues> list; // by column
    std::set<int> wanted;
    const auto listCell = [&](int column) -> const ListValues* {
        if (!gathered) {
            readsList = true;
            wanted.insert(column);
            return nullptr;
        }
        const auto it = list.find(column);
        if (it == list.end())
            readsList = true; // a column the first round did not read
        return it == list.end() ? nullptr : &it->second;
    };
    const auto formulaAt = [&](int row, int column) -> const XCell* {
        const XCell* c = find(row, column);
        return c && c->hasFormula ? c : nullptr;
    };
    const auto isFormula = [&](int row, int column) {
        if (!unmade(row))
            return formulaAt(row, column) != nullptr;
        const ListValues* l = listCell(column);
        return l && l->unknown(row - m_list.first);
    };
    std::map<std::pair<int, int>, std::optional<eval::Value>> outside;
    const auto compute = [&] {
        FormulaResults results(FormulaResults::Access{
            isFormula,
            [&](int row, int column) {
                if (!unmade(row))
                    return valueOfCell(cell(row + 1, column + 1));
                const ListValues* l = listCell(column);
                return l ? l->value(row - m_list.first) : eval::Value{};
            },
            [&](int row, int column, const eval::CellReader& cells) -> std::optional<eval::Value> {
                const XCell* c = formulaAt(row, column);
                if (!c || isArray(*c))
                    return std::nullopt; // a list cell without a result
                return eval::evaluateText(c->more().formula, cells);
            }});
        outside.clear();
        for (std::size_t slot = 0; slot < m_rows.size(); ++slot) {
            const int r = rowOfSlot(slot);
            for (XCell& c : m_rows[slot].cells) {
                if (!c.hasFormula)
                    continue;
                const std::optional<eval::Value> v = results.result(r, c.column);
                storeResult(c, v);
                if (m_list.active)
                    outside.emplace(std::pair(r, c.column), v);
            }
        }
    };
    compute();
    if (readsList) {
        // The list's cells those formulas read, each copy made once; its own formulas reading
        // the results being computed here cannot be answered, so then the list is made whole.
        m_list.outsideResults = outside;
        m_list.readOutside = false;
        std::unique_ptr<FormulaResults> own = listResults();
        for (int column : wanted)
            list[column];
        for (int r = m_list.first; r < m_list.first + m_list.count && !m_list.readOutside; ++r) {
            makeForWriting(r, *own);
            for (auto& [column, values] : list) {
                const XCell* c = find(r, column);
                if (c && c->hasFormula)
                    values.add(own->result(r, column));
                else
                    values.add(valueOfCell(cell(r + 1, column + 1)));
            }
            releaseRow(r);
        }
        gathered = true;
        readsList = m_list.readOutside;
        for (auto& [column, values] : list)
            readsList = readsList || !values.finish(); // no room to set them aside
        if (!readsList)
            compute();
    }
    if (readsList) {
        makeAll();
        storeFormulaResults();
        return;
    }
    m_list.outsideResults = std::move(outside);
}

std::unique_ptr<FormulaResults> XlsxSheet::listResults() {
    return std::make_unique<FormulaResults>(FormulaResults::Access{
        [this](int row, int column) {
            if (!unmade(row)) {
                const bool formula = m_list.outsideResults.contains(std::pair(row, column));
                m_list.readOutside = m_list.readOutside || formula;
                return formula;
            }
            ensureMade(row);
            const XCell* c = find(row, column);
            return c && c->hasFormula;
        },
        [this](int row, int column) { return valueOfCell(cell(row + 1, column + 1)); },
        [this](int row, int column, const eval::CellReader& cells) -> std::optional<eval::Value> {
            if (!unmade(row))
                return m_list.outsideResults.at(std::pair(row, column));
            ensureMade(row);
            const XCell* c = find(row, column);
            if (isArray(*c))
                return std::nullopt;
            const std::string text = c->more().formula; // reading may let the copy go
            return eval::evaluateText(text, cells);
        }});
}

} // namespace xls
