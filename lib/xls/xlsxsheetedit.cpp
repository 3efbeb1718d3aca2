// XlsxSheet's edits: cell writes, row and column copies, row deletion, column widths. As in the
// .xls sheet, references move first (this sheet, the other sheets, defined names, merged cells
// and the range attributes of the sheet part), then the cells.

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

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void clearValue(XlsxSheet::XCell& c) {
    c.type.clear();
    c.value.clear();
    c.inlineText.clear();
    c.hasFormula = false;
    c.formula.clear();
    c.formulaAttributes.clear();
}

// Range attributes of the sheet part that name cells of the sheet.
void rewriteRangeAttributes(pugi::xml_node ws, const formula::Edit& edit) {
    struct Place {
        const char* parent;
        const char* child;
        const char* attribute;
    };
    static const Place places[] = {{"conditionalFormatting", nullptr, "sqref"},
                                   {"dataValidations", "dataValidation", "sqref"},
                                   {"hyperlinks", "hyperlink", "ref"},
                                   {"autoFilter", nullptr, "ref"}};
    for (const Place& p : places) {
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
            if (moved.empty())
                n.parent().remove_child(n);
            else
                a.set_value(moved.c_str());
        }
    }
}

} // namespace

bool XlsxSheet::ownSheet(std::string_view prefix) const {
    return prefix.empty() || sameName(prefix, m_name);
}

void XlsxSheet::setText(int row, int column, std::string_view utf8) {
    requireWorksheet();
    checkAddress(row, column);
    if (utf8.size() > 32767 && utf8ToUtf16(utf8).size() > 32767)
        throw XlsError("a cell text is longer than 32767 characters");
    XCell& c = touch(row - 1, column - 1);
    clearValue(c);
    c.type = "inlineStr";
    c.inlineText = std::string(utf8);
}

void XlsxSheet::setNumber(int row, int column, double value) {
    requireWorksheet();
    checkAddress(row, column);
    XCell& c = touch(row - 1, column - 1);
    clearValue(c);
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    c.value.assign(buf, r.ptr);
}

void XlsxSheet::setBoolean(int row, int column, bool value) {
    requireWorksheet();
    checkAddress(row, column);
    XCell& c = touch(row - 1, column - 1);
    clearValue(c);
    c.type = "b";
    c.value = value ? "1" : "0";
}

void XlsxSheet::setEmpty(int row, int column) {
    requireWorksheet();
    checkAddress(row, column);
    clearValue(touch(row - 1, column - 1));
}

void XlsxSheet::setColumnWidth(int column, int width) {
    requireWorksheet();
    if (column < 1 || column > xlsxformula::kMaxColumn + 1)
        throw XlsError("column " + std::to_string(column) + " lies outside an .xlsx sheet");
    if (width < 0 || width > 255 * 256)
        throw XlsError("column width " + std::to_string(width) + " is out of range");
    Attributes& a = m_columns[column - 1];
    char buf[32];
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

void XlsxSheet::adjustAll(const formula::Edit& edit) {
    xlsxformula::Change change;
    change.edit = &edit;
    change.applies = [this](std::string_view prefix) { return ownSheet(prefix); };
    int maxRow = -1;
    change.maxRow = &maxRow;
    for (auto& row : m_rows) {
        for (auto& c : row.cells) {
            if (!c.hasFormula)
                continue;
            if (c.formulaMaxRow == -2)
                c.formulaMaxRow = xlsxformula::maxRow(c.formula);
            const bool skip =
                !edit.columns && c.formulaMaxRow < edit.at && c.formulaAttributes.empty();
            if (skip)
                continue; // nothing it names lies at or below the edit
            std::string moved = xlsxformula::rewrite(c.formula, change);
            c.formulaMaxRow = maxRow;
            if (moved != c.formula) {
                c.formula = std::move(moved);
                c.formulaChanged = true;
            }
            for (auto& [k, v] : c.formulaAttributes)
                if (k == "ref")
                    v = xlsxformula::rewriteRanges(v, edit);
        }
    }
    std::vector<Merge> kept;
    const int limit = edit.columns ? xlsxformula::kMaxColumn : xlsxformula::kMaxRow;
    for (Merge m : m_merges) {
        int& a = edit.columns ? m.c1 : m.r1;
        int& b = edit.columns ? m.c2 : m.r2;
        a = formula::moveEndpoint(a, edit, true);
        b = formula::moveEndpoint(b, edit, false);
        if (a <= b && b <= limit && (m.r1 != m.r2 || m.c1 != m.c2))
            kept.push_back(m);
    }
    m_merges = std::move(kept);
    pugi::xml_node ws = m_doc.child("worksheet");
    rewriteRangeAttributes(ws, edit);
    for (pugi::xml_node cf : ws.children("conditionalFormatting"))
        for (pugi::xml_node rule : cf.children("cfRule"))
            for (pugi::xml_node f : rule.children("formula"))
                f.text().set(xlsxformula::rewrite(f.text().get(), change).c_str());
    m_book.propagateEdit(*this, edit);
}

void XlsxSheet::applyForeignEdit(const std::string& edited, const formula::Edit& edit) {
    xlsxformula::Change change;
    change.edit = &edit;
    change.applies = [&edited](std::string_view prefix) {
        return !prefix.empty() && sameName(prefix, edited);
    };
    for (auto& row : m_rows) {
        for (auto& c : row.cells) {
            if (!c.hasFormula || c.formula.find('!') == std::string::npos)
                continue;
            std::string moved = xlsxformula::rewrite(c.formula, change);
            if (moved != c.formula) {
                c.formula = std::move(moved);
                c.formulaChanged = true;
                c.formulaMaxRow = -2;
            }
        }
    }
}

void XlsxSheet::insertRowCopies(int firstRow, int lastRow, int destinationRow, int copies) {
    requireWorksheet();
    const int maxRows = xlsxformula::kMaxRow + 1;
    if (firstRow < 1 || lastRow < firstRow || destinationRow < 1 || copies < 0 ||
        lastRow > maxRows || destinationRow > maxRows)
        throw XlsError("bad row copy: rows " + std::to_string(firstRow) + ".." +
                       std::to_string(lastRow) + " to row " + std::to_string(destinationRow));
    if (firstRow < destinationRow && destinationRow <= lastRow)
        throw XlsError("the rows to copy cannot lie across the destination row");
    if (copies == 0)
        return;
    const int k = lastRow - firstRow + 1;
    const long long total = static_cast<long long>(k) * copies;
    const int src = firstRow - 1, dst = destinationRow - 1;
    const int used = this->lastRow();
    if (dst + total > maxRows || (used > dst && used + total > maxRows))
        throw XlsError("the copies would push rows past the last row of the sheet");
    const int n = static_cast<int>(total);
    std::vector<XRow> source(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j)
        if (static_cast<std::size_t>(src + j) < m_rows.size())
            source[static_cast<std::size_t>(j)] = m_rows[static_cast<std::size_t>(src + j)];
    std::vector<Merge> sourceMerges;
    for (const Merge& m : m_merges)
        if (m.r1 >= src && m.r2 < src + k)
            sourceMerges.push_back(m);

    const formula::Edit edit{false, false, dst, n};
    adjustAll(edit);
    xlsxformula::Change change;
    change.edit = &edit;
    change.absoluteOnly = true;
    change.applies = [this](std::string_view prefix) { return ownSheet(prefix); };
    std::vector<XRow> block(static_cast<std::size_t>(n));
    for (int i = 0; i < copies; ++i) {
        for (int j = 0; j < k; ++j) {
            const int target = dst + i * k + j;
            XRow& row = block[static_cast<std::size_t>(i * k + j)];
            row = source[static_cast<std::size_t>(j)];
            change.rows = target - (src + j);
            for (auto& c : row.cells) {
                if (!c.hasFormula)
                    continue;
                c.formula = xlsxformula::rewrite(c.formula, change);
                c.formulaChanged = true;
                c.formulaMaxRow = -2;
            }
        }
        for (Merge m : sourceMerges) {
            m.r1 += dst + i * k - src;
            m.r2 += dst + i * k - src;
            m_merges.push_back(m);
        }
    }
    if (static_cast<std::size_t>(dst) > m_rows.size())
        m_rows.resize(static_cast<std::size_t>(dst));
    m_rows.insert(m_rows.begin() + dst, std::make_move_iterator(block.begin()),
                  std::make_move_iterator(block.end()));
}

void XlsxSheet::deleteRows(int firstRow, int count) {
    requireWorksheet();
    if (firstRow < 1 || count < 0 || firstRow > xlsxformula::kMaxRow + 1)
        throw XlsError("bad row deletion at row " + std::to_string(firstRow));
    if (count == 0)
        return;
    const int first = firstRow - 1;
    count = std::min(count, xlsxformula::kMaxRow + 1 - first);
    adjustAll(formula::Edit{false, true, first, count});
    if (static_cast<std::size_t>(first) < m_rows.size()) {
        auto end = std::min(m_rows.size(), static_cast<std::size_t>(first + count));
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

void XlsxSheet::insertColumnCopies(int firstColumn, int lastColumn, int destinationColumn,
                                   int copies) {
    requireWorksheet();
    const int maxColumns = xlsxformula::kMaxColumn + 1;
    if (firstColumn < 1 || lastColumn < firstColumn || destinationColumn < 1 || copies < 0 ||
        lastColumn > maxColumns || destinationColumn > maxColumns)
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
    if (dst + total > maxColumns || (used > dst && used + total > maxColumns))
        throw XlsError("the copies would push cells past the last column of the sheet");
    const int n = static_cast<int>(total);
    std::vector<std::vector<XCell>> source(m_rows.size());
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        for (const auto& c : m_rows[r].cells)
            if (c.column >= src && c.column < src + k)
                source[r].push_back(c);
    std::map<int, Attributes> columns = m_columns;
    std::vector<Merge> sourceMerges;
    for (const Merge& m : m_merges)
        if (m.c1 >= src && m.c2 < src + k)
            sourceMerges.push_back(m);

    const formula::Edit edit{true, false, dst, n};
    adjustAll(edit);
    xlsxformula::Change change;
    change.edit = &edit;
    change.absoluteOnly = true;
    change.applies = [this](std::string_view prefix) { return ownSheet(prefix); };
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        auto& cells = m_rows[r].cells;
        std::vector<XCell> out;
        auto split = std::lower_bound(cells.begin(), cells.end(), dst,
                                      [](const XCell& c, int col) { return c.column < col; });
        out.insert(out.end(), std::make_move_iterator(cells.begin()),
                   std::make_move_iterator(split));
        for (int i = 0; i < copies; ++i) {
            for (const auto& s : source[r]) {
                XCell c = s;
                c.column = dst + i * k + (s.column - src);
                if (c.hasFormula) {
                    change.columns = c.column - s.column;
                    c.formula = xlsxformula::rewrite(s.formula, change);
                    c.formulaChanged = true;
                    c.formulaMaxRow = -2;
                }
                out.push_back(std::move(c));
            }
        }
        for (auto it = split; it != cells.end(); ++it) {
            XCell c = std::move(*it);
            c.column += n;
            out.push_back(std::move(c));
        }
        cells = std::move(out);
        if (!cells.empty())
            m_lastColumn = std::max(m_lastColumn, cells.back().column);
    }
    std::map<int, Attributes> moved;
    for (auto& [c, a] : columns) {
        if (c < dst)
            moved[c] = a;
        else if (c + n < maxColumns)
            moved[c + n] = a;
    }
    for (int i = 0; i < copies; ++i) {
        for (int j = 0; j < k; ++j) {
            auto it = columns.find(src + j);
            if (it != columns.end())
                moved[dst + i * k + j] = it->second;
        }
        for (Merge m : sourceMerges) {
            m.c1 += dst + i * k - src;
            m.c2 += dst + i * k - src;
            m_merges.push_back(m);
        }
    }
    m_columns = std::move(moved);
}

} // namespace xls
