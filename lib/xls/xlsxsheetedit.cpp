// XlsxSheet's edits: cell writes, column widths, and its part of GridSheet's row and column edits:
// moving the references (this sheet's formulas, the other sheets, defined names and the range
// attributes of the sheet part) and rewriting copied formulas.

#include "xls/xlsxsheet.h"

#include "xls/error.h"
#include "xls/unicode.h"
#include "xls/xlsxbook.h"
#include "xls/xlsxformula.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace xls {

namespace {

// Compares sheet names without regard to case, byte by byte. The size test comes first because
// std::equal reads as many bytes of b as a has. The casts to unsigned char are needed because
// std::tolower is undefined for negative values, which bytes of UTF-8 letters can be.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Leaves the cell's style alone, so a cell cleared this way and given no new value stays a
// formatted blank.
void clearValue(XlsxSheet::XCell& c) {
    c.setType(XlsxCell::Type::None);
    c.value.clear();
    c.clearFormulaAndText();
}

// Range attributes of the sheet part that name cells of the sheet.
void rewriteRangeAttributes(pugi::xml_node ws, const formula::Edit& edit) {
    struct Place {
        const char* parent;
        const char* child;
        const char* attribute;
    };
    // A null child means the parent element, directly under the worksheet, carries the attribute
    // itself.
    static const Place places[] = {{"conditionalFormatting", nullptr, "sqref"},
                                   {"dataValidations", "dataValidation", "sqref"},
                                   {"hyperlinks", "hyperlink", "ref"},
                                   {"autoFilter", nullptr, "ref"}};
    for (const Place& p : places) {
        // The nodes are gathered before any is changed, since removing a node while walking its
        // siblings would break the iteration.
        std::vector<pugi::xml_node> nodes;
        if (p.child) {
            for (pugi::xml_node n : ws.child(p.parent).children(p.child))
                nodes.push_back(n);
        } else {
            for (pugi::xml_node n : ws.children(p.parent))
                nodes.push_back(n);
        }
        for (pugi::xml_node n : nodes) {
            pugi::xml_attribute a = n.attribute(p.attribute);
            if (!a)
                continue;
            std::string moved = xlsxformula::rewriteRanges(a.value(), edit);
            // An empty result means the edit left nothing of the range, so the whole element goes
            // rather than staying with an empty reference.
            if (moved.empty())
                n.parent().remove_child(n);
            else
                a.set_value(moved.c_str());
        }
    }
}

} // namespace

// A reference without a prefix belongs to the sheet holding the formula, so it counts as this
// sheet's own.
bool XlsxSheet::ownSheet(std::string_view prefix) const {
    return prefix.empty() || sameName(prefix, m_name);
}

void XlsxSheet::store(int row, int column, const Cell& value) {
    // The limit counts UTF-16 units, which never outnumber the UTF-8 bytes, so the conversion runs
    // only for texts over 32767 bytes. 20000 two-byte letters make 40000 bytes but 20000 units and
    // pass. Throwing before touch and clearValue keeps the old content of the cell.
    if (value.kind == CellKind::Text && value.text.size() > 32767 &&
        utf8ToUtf16(value.text).size() > 32767)
        throw XlsError("a cell text is longer than 32767 characters");
    XCell& c = touch(row, column);
    clearValue(c);
    switch (value.kind) {
    case CellKind::Text:
        c.setType(XlsxCell::Type::InlineString);
        c.setMore().inlineText = value.text;
        break;
    case CellKind::Number: {
        char buf[32];
        // std::to_chars ignores the locale and gives the shortest text that reads back as the same
        // number, so the decimal sign is a point everywhere.
        auto r = std::to_chars(buf, buf + sizeof buf, value.number);
        c.value.assign(buf, r.ptr);
        break;
    }
    case CellKind::Boolean:
        c.setType(XlsxCell::Type::Boolean);
        c.value = value.boolean ? "1" : "0";
        break;
    default:
        break; // empty: a formatted blank
    }
}

void XlsxSheet::storeWidth(int column, int width) {
    // A column without an entry gets an empty one here; an existing entry keeps its other
    // attributes.
    Attributes& a = m_columns[column];
    char buf[32];
    // The width comes in 1/256 of a character: 2560 is written as 10, 2600 as 10.15625.
    auto r = std::to_chars(buf, buf + sizeof buf, width / 256.0);
    bool seenWidth = false, seenCustom = false;
    for (auto& [k, v] : a) {
        if (k == "width") {
            v.assign(buf, r.ptr);
            seenWidth = true;
        } else if (k == "customWidth") {
            v = "1";
            seenCustom = true;
        }
    }
    if (!seenWidth)
        a.emplace_back("width", std::string(buf, r.ptr));
    if (!seenCustom)
        a.emplace_back("customWidth", "1");
}

void XlsxSheet::moveCellReferences(XCell& c, const formula::Edit& edit, int* maxRow) const {
    XlsxCellMore& more = c.setMore();
    // The largest row is worked out once and kept in the cell, so later row edits can skip the
    // formula without parsing it.
    if (c.formulaMaxRow == -2)
        c.formulaMaxRow = xlsxformula::maxRow(more.formula);
    // With a largest row of 4, a row edit at 10 cannot touch the formula. Column edits are never
    // skipped, as only the row is remembered, nor are formulas with attributes, whose ref range
    // may need moving even when the text does not.
    const bool skip = !edit.columns && c.formulaMaxRow < edit.at && more.formulaAttributes.empty();
    if (skip)
        return; // nothing it names lies at or below the edit
    xlsxformula::Change change;
    change.edit = &edit;
    change.applies = [this](std::string_view prefix) { return ownSheet(prefix); };
    change.maxRow = maxRow;
    std::string moved = xlsxformula::rewrite(more.formula, change);
    c.formulaMaxRow = *maxRow;
    // Only a real change of the text sets the mark, so formulas that come out the same keep their
    // cached value.
    if (moved != more.formula) {
        more.formula = std::move(moved);
        c.formulaChanged = true;
    }
    for (auto& [k, v] : more.formulaAttributes)
        if (k == "ref")
            v = xlsxformula::rewriteRanges(v, edit);
}

void XlsxSheet::moveReferences(const formula::Edit& edit) {
    xlsxformula::Change change;
    change.edit = &edit;
    change.applies = [this](std::string_view prefix) { return ownSheet(prefix); };
    int maxRow = -1;
    for (auto& row : m_rows)
        for (auto& c : row.cells)
            if (c.hasFormula)
                moveCellReferences(c, edit, &maxRow);
    pugi::xml_node ws = m_doc.child("worksheet");
    rewriteRangeAttributes(ws, edit);
    // Runs after the range attributes, so rules of blocks removed there are not rewritten.
    for (pugi::xml_node cf : ws.children("conditionalFormatting"))
        for (pugi::xml_node rule : cf.children("cfRule"))
            for (pugi::xml_node f : rule.children("formula"))
                f.text().set(xlsxformula::rewrite(f.text().get(), change).c_str());
    m_book.propagateEdit(*this, edit);
}

void XlsxSheet::applyForeignEdit(const std::string& edited, const formula::Edit& edit) {
    // Unmade copies have no cells in m_rows for the loop below to reach, so they are made first,
    // but only if a formula of the marker row contains a '!'.
    if (m_list.active)
        for (const XCell& c : m_list.source.cells)
            if (c.hasFormula && c.more().formula.find('!') != std::string::npos) {
                makeAll(); // the list's formulas may name the edited sheet
                break;
            }
    xlsxformula::Change change;
    change.edit = &edit;
    // Unprefixed references mean this sheet, not the edited one, and must stay as they are.
    change.applies = [&edited](std::string_view prefix) {
        return !prefix.empty() && sameName(prefix, edited);
    };
    for (auto& row : m_rows) {
        for (auto& c : row.cells) {
            // A reference to another sheet needs a '!', so formulas without one are passed over
            // cheaply; a '!' inside a string merely costs a rewrite that changes nothing.
            if (!c.hasFormula || c.more().formula.find('!') == std::string::npos)
                continue;
            std::string moved = xlsxformula::rewrite(c.more().formula, change);
            if (moved != c.more().formula) {
                c.setMore().formula = std::move(moved);
                c.formulaChanged = true;
                // The remembered row belonged to the old text; -2 makes moveCellReferences work it
                // out again.
                c.formulaMaxRow = -2;
            }
        }
    }
}

void XlsxSheet::placeCopy(XCell& cell, int rows, int columns, const formula::Edit& edit) {
    if (!cell.hasFormula)
        return;
    xlsxformula::Change change;
    change.edit = &edit;
    change.absoluteOnly = true;
    change.applies = [this](std::string_view prefix) { return ownSheet(prefix); };
    change.rows = rows;
    change.columns = columns;
    cell.setMore().formula = xlsxformula::rewrite(cell.more().formula, change);
    // Set without comparing the texts: a formula such as ROW() reads the same in the copy but has
    // another result there.
    cell.formulaChanged = true;
    cell.formulaMaxRow = -2;
}

void XlsxSheet::copyColumnFormats(const BlockCopy& copy) {
    const int dst = copy.destination, n = copy.total();
    // Built apart from m_columns because the copies below look up their source by the old column
    // numbers.
    std::map<int, Attributes> moved;
    for (const auto& [c, a] : m_columns) {
        if (c < dst)
            moved[c] = a;
        else if (c + n <= xlsxformula::kMaxColumn)
            moved[c + n] = a;
    }
    for (int i = 0; i < copy.copies; ++i) {
        for (int j = 0; j < copy.size; ++j) {
            auto it = m_columns.find(copy.source + j);
            // With destination 5, size 2 and 3 copies, the copies fill columns 5 to 10, the last
            // at 5 + 2 * 2 + 1. A source column without attributes leaves its copies without any.
            if (it != m_columns.end())
                moved[dst + i * copy.size + j] = it->second;
        }
    }
    m_columns = std::move(moved);
}

} // namespace xls
