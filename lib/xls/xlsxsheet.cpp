/*
 * Holds one worksheet as a pugixml tree for everything around the rows and as plain row and cell
 * structures for the rows themselves. The constructor moves the rows, columns and merges out of
 * the tree and leaves a marker comment where the rows stood. Reading methods work on these
 * structures and first have a row made if it is not yet there. serialize() writes columns, merges
 * and the dimension back into the tree, prints it, splits the text at the marker and returns a
 * stream that produces the rows between the halves. A part without <sheetData> is kept as a tree
 * and printed back.
 */
#include "xls/xlsxsheet.h"

#include "xls/error.h"
#include "xls/formularesults.h"
#include "xls/xlsxbook.h"
#include "xls/xlsxformula.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace xls {

namespace {

// Text of the comment that marks the place of the rows; the constructor inserts it and serialize()
// looks for it.
const char kPlaceholder[] = "terragest-sheet-data";

// A missing attribute and an empty one both give an empty string, so callers cannot tell them
// apart.
std::string attr(const XlsxSheet::Attributes& a, const char* name) {
    for (const auto& [k, v] : a)
        if (k == name)
            return v;
    return {};
}

void eraseAttr(XlsxSheet::Attributes& a, const char* name) {
    a.erase(std::remove_if(a.begin(), a.end(), [name](const auto& p) { return p.first == name; }),
            a.end());
}

// from_chars ignores the locale, so the decimal point of the file is understood on every system.
// It stops at the first character that does not fit: "12.5x" gives 12.5, while text with no number
// at its start gives 0.
double toDouble(const std::string& s) {
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0.0;
}

// Translates the error text of a cell into the numeric code BIFF uses, so callers see the same
// codes for both file formats. Unknown text counts as #N/A.
int errorCode(const std::string& text) {
    static const std::pair<const char*, int> codes[] = {
        {"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
        {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A}};
    for (const auto& [t, c] : codes)
        if (text == t)
            return c;
    return 0x2A;
}

void appendAttrs(std::string& out, const XlsxSheet::Attributes& a) {
    for (const auto& [k, v] : a) {
        out += ' ';
        out += k;
        out += "=\"";
        appendEscapedXml(out, v, true);
        out += '"';
    }
}

} // namespace

// Written out because m_more is a unique_ptr: the copy gets its own XlsxCellMore, so later changes
// to one cell do not show in the other.
XlsxCell& XlsxCell::operator=(const XlsxCell& other) {
    if (this == &other)
        return *this;
    column = other.column;
    formulaMaxRow = other.formulaMaxRow;
    hasFormula = other.hasFormula;
    formulaChanged = other.formulaChanged;
    value = other.value;
    m_style = other.m_style;
    m_type = other.m_type;
    m_more = other.m_more ? std::make_unique<XlsxCellMore>(*other.m_more) : nullptr;
    return *this;
}

// The seldom used fields of a cell live in a separate object that most cells can do without.
// Readers of a cell lacking it get one shared empty object, so reading never allocates.
const XlsxCellMore& XlsxCell::more() const {
    static const XlsxCellMore none;
    return m_more ? *m_more : none;
}

// Creates the object on first use; meant for writing, since calling it just to read would cost
// every such cell an allocation.
XlsxCellMore& XlsxCell::setMore() {
    if (!m_more)
        m_more = std::make_unique<XlsxCellMore>();
    return *m_more;
}

namespace {

// Cell types with a fixed spelling in the t attribute. None and Other are absent on purpose: the
// first is written as no attribute, the second with the text it was read with.
constexpr std::pair<XlsxCell::Type, std::string_view> kTypes[] = {
    {XlsxCell::Type::Shared, "s"},
    {XlsxCell::Type::InlineString, "inlineStr"},
    {XlsxCell::Type::String, "str"},
    {XlsxCell::Type::Boolean, "b"},
    {XlsxCell::Type::Error, "e"}};

} // namespace

// Keeps a rule the other methods rely on: the spelled type in m_more is filled exactly while
// m_type is Other. A type missing from the table, such as t="n", becomes Other and is written back
// as "n".
void XlsxCell::setType(std::string_view spelled) {
    if (m_type == Type::Other)
        m_more->type.clear();
    m_type = Type::None;
    if (spelled.empty())
        return;
    for (const auto& [type, name] : kTypes)
        if (spelled == name) {
            m_type = type;
            return;
        }
    m_type = Type::Other;
    setMore().type = spelled;
}

// For the types in the table and None. Other needs its spelling, so it must be set through the
// text overload; appendType would otherwise find no text to write.
void XlsxCell::setType(Type type) {
    if (m_type == Type::Other)
        m_more->type.clear();
    m_type = type;
}

void XlsxCell::appendType(std::string& out) const {
    if (m_type == Type::Other) {
        out += m_more->type;
        return;
    }
    for (const auto& [type, name] : kTypes)
        if (type == m_type)
            out += name;
}

// Stores an ordinary style index as a number, which needs no allocation, and anything else as
// text. The spelled text in m_more is filled exactly while m_style is kSpelledStyle.
void XlsxCell::setStyle(std::string_view spelled) {
    if (m_style == kSpelledStyle)
        m_more->style.clear();
    m_style = kNoStyle;
    if (spelled.empty())
        return;
    std::uint32_t index = 0;
    const auto [end, ec] = std::from_chars(spelled.data(), spelled.data() + spelled.size(), index);
    // The number form is used only when printing it gives the same text again. "7" and "0" pass;
    // "07", "7a" and values from the kSpelledStyle marker upwards are kept as spelled.
    const bool canonical = ec == std::errc() && end == spelled.data() + spelled.size() &&
                           (spelled.size() == 1 || spelled[0] != '0') && index < kSpelledStyle;
    if (canonical) {
        m_style = index;
        return;
    }
    m_style = kSpelledStyle;
    setMore().style = spelled;
}

void XlsxCell::appendStyle(std::string& out) const {
    if (m_style == kSpelledStyle) {
        out += m_more->style;
    } else if (m_style != kNoStyle) {
        // An index of 32 bits has at most 10 digits, so the buffer is long enough and the
        // conversion cannot fail.
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, m_style).ptr;
        out.append(digits, end);
    }
}

// A cell without a style counts as style 0. Spelled text is read as far as it is a number.
int XlsxCell::styleNumber() const {
    if (m_style == kSpelledStyle)
        return std::atoi(m_more->style.c_str());
    return m_style == kNoStyle ? 0 : static_cast<int>(m_style);
}

void XlsxCell::clearFormulaAndText() {
    hasFormula = false;
    if (!m_more)
        return;
    m_more->formula.clear();
    m_more->inlineText.clear();
    m_more->formulaAttributes.clear();
    // The object is freed only when it holds nothing else; a spelled style, a spelled type or
    // extra attributes must outlive the formula.
    if (m_more->extra.empty() && m_more->style.empty() && m_more->type.empty())
        m_more.reset();
}

XlsxSheet::XlsxSheet(XlsxBook& book, std::string name, const std::string& xml)
    : GridSheet(std::move(name), GridLimits{xlsxformula::kMaxRow, xlsxformula::kMaxColumn,
                                            255 * 256, "an .xlsx sheet", "XFD"})
    , m_book(book) {
    // Widths are in 1/256 of a character and heights in 1/20 of a point, as the conversions below
    // show: 2304 is 9 characters and 300 is 15 points. These hold when the sheet states no
    // defaults.
    m_defaultWidth = 2304;
    m_defaultHeight = 300;
    parseXml(m_doc, xml, "sheet " + m_name);
    pugi::xml_node ws = m_doc.child("worksheet");
    m_sheetData = ws.child("sheetData");
    m_worksheet = static_cast<bool>(m_sheetData);
    // Without <sheetData> there are no rows to manage; serialize() checks the same flag and prints
    // the tree as it was read.
    if (!m_worksheet)
        return;
    if (pugi::xml_node f = ws.child("sheetFormatPr")) {
        if (pugi::xml_attribute w = f.attribute("defaultColWidth"))
            m_defaultWidth = static_cast<int>(std::lround(w.as_double() * 256));
        else if (pugi::xml_attribute b = f.attribute("baseColWidth"))
            m_defaultWidth = static_cast<int>(std::lround((b.as_double() + 0.71) * 256));
        if (pugi::xml_attribute h = f.attribute("defaultRowHeight"))
            m_defaultHeight = static_cast<int>(std::lround(h.as_double() * 20));
    }
    for (pugi::xml_node col : ws.child("cols").children("col")) {
        int first = col.attribute("min").as_int(), last = col.attribute("max").as_int();
        if (first < 1 || last < first)
            continue;
        // Limits the loop below to the columns a sheet can have, however large the max in the file
        // is.
        last = std::min(last, xlsxformula::kMaxColumn + 1);
        Attributes a;
        for (pugi::xml_attribute at : col.attributes())
            if (std::strcmp(at.name(), "min") && std::strcmp(at.name(), "max"))
                a.emplace_back(at.name(), at.value());
        // A range is spread into one entry per column, so that columns can be changed singly;
        // serialize() joins equal neighbours again.
        for (int c = first; c <= last; ++c)
            m_columns[c - 1] = a;
    }
    for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell")) {
        std::string ref = m.attribute("ref").value();
        auto colon = ref.find(':');
        Merge g{};
        // The calls to parseCell fill g as they check it, and a reference that is incomplete or
        // reversed is left out. "B2:C3" gives rows 1 to 2 and columns 1 to 2, counted from 0.
        if (colon != std::string::npos &&
            xlsxformula::parseCell(ref.substr(0, colon), g.r1, g.c1) &&
            xlsxformula::parseCell(ref.substr(colon + 1), g.r2, g.c2) && g.r1 <= g.r2 &&
            g.c1 <= g.c2)
            m_merges.push_back(g);
    }
    struct Master {
        std::string text;
        int row, column;
    };
    // First cells of shared formulas by their si number. The rest of a group carries only the
    // number and is worked out from the master, which therefore has to come earlier in the file.
    std::map<std::string, Master> shared;
    int nextRow = 0;
    for (pugi::xml_node rowNode : m_sheetData.children("row")) {
        // A row without a number follows the one before it. Numbers in the file start at 1, so
        // r="0" becomes -1 and is refused below.
        int r = rowNode.attribute("r") ? rowNode.attribute("r").as_int() - 1 : nextRow;
        if (r < 0 || r > xlsxformula::kMaxRow)
            throw XlsError("damaged file: sheet \"" + m_name + "\" has a row out of range");
        nextRow = r + 1;
        // Rows are stored by index, so gaps in the file become rows with `present` false, which
        // writeRow leaves out.
        if (static_cast<std::size_t>(r) >= m_rows.size())
            m_rows.resize(static_cast<std::size_t>(r) + 1);
        XRow& row = m_rows[static_cast<std::size_t>(r)];
        row.present = true;
        for (pugi::xml_attribute a : rowNode.attributes())
            if (std::strcmp(a.name(), "r") && std::strcmp(a.name(), "spans"))
                row.attributes.emplace_back(a.name(), a.value());
        int nextColumn = 0;
        for (pugi::xml_node c : rowNode.children("c")) {
            int cr = 0, cc = nextColumn;
            if (pugi::xml_attribute ref = c.attribute("r")) {
                // Only the column is taken from the cell name; the row is that of the enclosing
                // <row>.
                if (!xlsxformula::parseCell(ref.value(), cr, cc))
                    throw XlsError("damaged file: sheet \"" + m_name + "\" has a bad cell name");
            }
            nextColumn = cc + 1;
            XCell cell;
            cell.column = cc;
            for (pugi::xml_attribute a : c.attributes()) {
                if (!std::strcmp(a.name(), "r"))
                    continue;
                if (!std::strcmp(a.name(), "s"))
                    cell.setStyle(a.value());
                else if (!std::strcmp(a.name(), "t"))
                    cell.setType(a.value());
                else
                    cell.setMore().extra.emplace_back(a.name(), a.value());
            }
            if (pugi::xml_node f = c.child("f")) {
                cell.hasFormula = true;
                XlsxCellMore& more = cell.setMore();
                more.formula = f.text().get();
                for (pugi::xml_attribute a : f.attributes())
                    more.formulaAttributes.emplace_back(a.name(), a.value());
                if (attr(more.formulaAttributes, "t") == "shared") {
                    std::string si = attr(more.formulaAttributes, "si");
                    if (!more.formula.empty()) {
                        shared[si] = Master{more.formula, r, cc};
                    } else if (auto it = shared.find(si); it != shared.end()) {
                        xlsxformula::Change move;
                        // The master's text is moved by the distance between the two cells. With
                        // "A2*B2" in C2, the cell C5 lies 3 rows lower and gets "A5*B5"; parts
                        // marked with $ stay.
                        move.rows = r - it->second.row;
                        move.columns = cc - it->second.column;
                        more.formula = xlsxformula::rewrite(it->second.text, move);
                    }
                    // From here on each cell has a complete formula of its own, so it is written
                    // as a plain one and edits can treat the cells separately.
                    eraseAttr(more.formulaAttributes, "t");
                    eraseAttr(more.formulaAttributes, "si");
                    eraseAttr(more.formulaAttributes, "ref");
                }
            }
            // Values stay as text, so a number nobody changes is written back with the same
            // digits.
            cell.value = c.child("v").text().get();
            if (pugi::xml_node is = c.child("is")) {
                // Joins plain text and the text of formatted runs; other children, such as
                // phonetic runs, are not part of the cell's text.
                for (pugi::xml_node t : is.children()) {
                    if (!std::strcmp(t.name(), "t"))
                        cell.setMore().inlineText += t.text().get();
                    else if (!std::strcmp(t.name(), "r"))
                        cell.setMore().inlineText += t.child("t").text().get();
                }
            }
            auto& cells = row.cells;
            // Cells are kept sorted by column without duplicates, which the binary search needs.
            // Files normally list them in order, so appending is the usual case. A cell out of
            // order is inserted at its place, and one for a column already present replaces the
            // earlier one.
            if (!cells.empty() && cells.back().column >= cc) {
                auto it = std::lower_bound(cells.begin(), cells.end(), cc,
                                           [](const XCell& x, int col) { return x.column < col; });
                if (it != cells.end() && it->column == cc)
                    *it = std::move(cell);
                else
                    cells.insert(it, std::move(cell));
            } else {
                cells.push_back(std::move(cell));
            }
            m_lastColumn = std::max(m_lastColumn, cc);
        }
    }
    // The rows now live in m_rows, so their nodes are dropped instead of being held twice.
    while (m_sheetData.first_child())
        m_sheetData.remove_child(m_sheetData.first_child());
    // Keeps <sheetData> from being printed as an empty element and marks the point at which
    // serialize() cuts the text.
    m_sheetData.append_child(pugi::node_comment).set_value(kPlaceholder);
}

// The sheet part: the document before <sheetData>'s rows, the rows a batch at a time, the rest.
class XlsxSheet::RowStream final : public PartStream {
public:
    // Works on the live sheet, not on a copy: the sheet must outlive the stream and must not be
    // edited between calls to next().
    RowStream(XlsxSheet& sheet, std::string head, std::string tail)
        : m_sheet(sheet)
        , m_head(std::move(head))
        , m_tail(std::move(tail)) {}
    void rewind() override {
        // m_row needs no reset here, because step 0 sets it. The results are dropped so that a
        // second pass gathers them afresh.
        m_step = 0;
        m_results.reset();
    }
    // Steps run from 0 (head due) through 1 (rows, then tail) to 2 (finished). A sheet of 1200
    // rows gives the head, rows in pieces of 512, 512 and 176, then the tail, and after that
    // false. A piece may turn out empty when its rows are all gaps; the return value is still
    // true, since more follows.
    bool next(std::string& out) override {
        constexpr std::size_t kRowsPerPiece = 512;
        const std::size_t rows = static_cast<std::size_t>(m_sheet.rowCount());
        if (m_step == 0) {
            out += m_head;
            m_row = 0;
            m_step = 1;
        } else if (m_row < rows) {
            const std::size_t end = std::min(rows, m_row + kRowsPerPiece);
            for (; m_row < end; ++m_row) {
                const int r = static_cast<int>(m_row);
                if (!m_sheet.unmade(r)) {
                    m_sheet.writeRow(out, m_sheet.m_rows[m_sheet.slotOf(r)], m_row);
                    continue;
                }
                // Fetched at the first row that needs it and kept from piece to piece, so sheets
                // without unmade rows never ask for it.
                if (!m_results)
                    m_results = m_sheet.listResults();
                // Such a row is made, written and released at once, so that a long list does not
                // have all its rows in memory at the same time.
                m_sheet.makeForWriting(r, *m_results);
                m_sheet.writeRow(out, m_sheet.m_list.madeRows.at(r), m_row);
                m_sheet.releaseRow(r);
            }
        } else if (m_step == 1) {
            out += m_tail;
            m_step = 2;
        } else {
            return false;
        }
        return true;
    }

private:
    XlsxSheet& m_sheet;
    std::unique_ptr<FormulaResults> m_results; // of the list's formulas, made as written
    std::string m_head, m_tail;
    int m_step = 0;
    std::size_t m_row = 0;
};

// Brings the tree up to date with the structures and returns the part as a stream. The rows
// themselves are written only when the stream is read.
std::unique_ptr<PartStream> XlsxSheet::serialize() {
    if (!m_worksheet)
        return std::make_unique<WholePart>(printXml(m_doc));
    pugi::xml_node ws = m_doc.child("worksheet");
    // <dimension>
    int last = lastRow();
    if (pugi::xml_node dim = ws.child("dimension")) {
        // An empty sheet is given as "A1". Otherwise the range runs from A1 to the last row and
        // column: 12 rows with m_lastColumn 3 give "A1:D12".
        std::string ref = last == 0 ? "A1"
                                    : "A1:" + xlsxformula::columnName(std::max(m_lastColumn, 0)) +
                                          std::to_string(last);
        dim.attribute("ref").set_value(ref.c_str());
    }
    // <cols>
    pugi::xml_node cols = ws.child("cols");
    if (cols)
        while (cols.first_child())
            cols.remove_child(cols.first_child());
    // The schema wants <cols> ahead of <sheetData>.
    if (!m_columns.empty() && !cols)
        cols = ws.insert_child_before("cols", m_sheetData);
    for (auto it = m_columns.begin(); it != m_columns.end();) {
        auto end = it;
        // Extends the run while the next column follows without a gap and has equal attributes.
        // Columns 0 to 2 alike and 3 different give one element with min 1 and max 3 and another
        // with min and max 4.
        while (std::next(end) != m_columns.end() && std::next(end)->first == end->first + 1 &&
               std::next(end)->second == it->second)
            ++end;
        pugi::xml_node col = cols.append_child("col");
        col.append_attribute("min").set_value(it->first + 1);
        col.append_attribute("max").set_value(end->first + 1);
        for (const auto& [k, v] : it->second)
            col.append_attribute(k.c_str()).set_value(v.c_str());
        it = std::next(end);
    }
    // The schema does not allow <cols> without a <col>, and the same holds for <mergeCells> below,
    // so an emptied element is removed.
    if (cols && !cols.first_child())
        ws.remove_child(cols);
    // <mergeCells>
    pugi::xml_node merges = ws.child("mergeCells");
    if (merges) {
        while (merges.first_child())
            merges.remove_child(merges.first_child());
        for (const Merge& m : m_merges) {
            std::string ref = xlsxformula::columnName(m.c1) + std::to_string(m.r1 + 1) + ":" +
                              xlsxformula::columnName(m.c2) + std::to_string(m.r2 + 1);
            merges.append_child("mergeCell").append_attribute("ref").set_value(ref.c_str());
        }
        if (!merges.attribute("count"))
            merges.append_attribute("count");
        merges.attribute("count").set_value(static_cast<unsigned>(m_merges.size()));
        if (m_merges.empty())
            ws.remove_child(merges);
    }

    std::string xml = printXml(m_doc);
    const std::string marker = std::string("<!--") + kPlaceholder + "-->";
    // The parser drops the file's own comments and printing escapes "<" in text, so the marker
    // found is the one the constructor inserted.
    auto at = xml.find(marker);
    if (at == std::string::npos)
        throw XlsError("internal error: the sheet data of \"" + m_name + "\" was lost");
    // The head ends with the opening <sheetData> tag and the tail starts with the closing one.
    return std::make_unique<RowStream>(*this, xml.substr(0, at), xml.substr(at + marker.size()));
}

// Writes one row by its 0-based index r. Row numbers and cell names are made from the position,
// not stored, so rows moved by an edit need no renaming.
void XlsxSheet::writeRow(std::string& out, const XRow& row, std::size_t r) const {
    // Gaps are left out, but a row that stood in the file is written even without cells, because
    // its attributes may carry a height or a style.
    if (!row.present && row.cells.empty())
        return;
    char number[16];
    const auto digits = std::to_chars(number, number + sizeof number, r + 1);
    // The digits are converted once and reused for the name of every cell in the row.
    const std::string_view rowNumber(number, static_cast<std::size_t>(digits.ptr - number));
    out += "<row r=\"";
    out += rowNumber;
    out += '"';
    appendAttrs(out, row.attributes);
    out += '>';
    for (const XCell& c : row.cells) {
        out += "<c r=\"";
        xlsxformula::appendColumnName(out, c.column);
        out += rowNumber;
        out += '"';
        if (c.hasStyle()) {
            out += " s=\"";
            // A style held as a number is plain digits; only a spelled one can contain characters
            // that need escaping.
            if (c.more().style.empty())
                c.appendStyle(out);
            else
                appendEscapedXml(out, c.more().style, true);
            out += '"';
        }
        if (c.type() == XCell::Type::Other) {
            out += " t=\"";
            appendEscapedXml(out, c.more().type, true);
            out += '"';
        } else if (c.type() != XCell::Type::None) {
            out += " t=\"";
            c.appendType(out);
            out += '"';
        }
        const XlsxCellMore& more = c.more();
        appendAttrs(out, more.extra);
        out += '>';
        if (c.hasFormula) {
            out += "<f";
            appendAttrs(out, more.formulaAttributes);
            out += '>';
            appendEscapedXml(out, more.formula, false);
            out += "</f>";
        }
        if (c.type() == XCell::Type::InlineString) {
            // Without xml:space a reader may drop spaces at the start or end of the text.
            out += "<is><t xml:space=\"preserve\">";
            appendEscapedXml(out, more.inlineText, false);
            // The stored result of a changed formula is no longer true, so it is left out and the
            // cell is calculated when the file is opened.
            out += "</t></is>";
        } else if (!c.value.empty() && !(c.hasFormula && c.formulaChanged)) {
            out += "<v>";
            appendEscapedXml(out, c.value, false);
            out += "</v>";
        }
        out += "</c>";
    }
    out += "</row>";
}

// The style for a cell that does not exist yet, with row and column counted from 0. A row's style
// counts only when customFormat is set, and then comes before the column's; an empty result means
// no style.
std::string XlsxSheet::defaultStyle(int row, int column) const {
    if (row < rowCount()) {
        const auto& a = rowAttributesOf(row).attributes;
        if (attr(a, "customFormat") == "1" || attr(a, "customFormat") == "true")
            return attr(a, "s");
    }
    auto it = m_columns.find(column);
    return it == m_columns.end() ? std::string() : attr(it->second, "style");
}

XlsxSheet::XCell XlsxSheet::blankCell(int row, int column) const {
    XCell c;
    c.column = column;
    c.setStyle(defaultStyle(row, column));
    return c;
}

// Takes row and column from 1, while the stored rows and columns count from 0. A missing cell
// gives a default Cell.
Cell XlsxSheet::cell(int row, int column) const {
    Cell out;
    if (unmade(row - 1))
        ensureMade(row - 1);
    const XCell* c = row >= 1 && column >= 1 ? find(row - 1, column - 1) : nullptr;
    if (!c)
        return out;
    // Set before the value is looked at, so a cell that is empty but formatted still reports its
    // style.
    out.format = c->styleNumber();
    out.formula = c->hasFormula;
    // Comes before the test for an empty value, because inline text is kept apart from `value`.
    if (c->type() == XCell::Type::InlineString) {
        out.kind = CellKind::Text;
        out.text = c->more().inlineText;
    } else if (c->value.empty()) {
        return out;
    } else if (c->type() == XCell::Type::Shared) {
        out.kind = CellKind::Text;
        // The value is a position in the shared strings. A negative one becomes a huge number in
        // the cast and yields empty text, like any position past the end.
        out.text = m_book.sharedString(static_cast<std::size_t>(std::atol(c->value.c_str())));
    } else if (c->type() == XCell::Type::String) {
        out.kind = CellKind::Text;
        out.text = c->value;
    } else if (c->type() == XCell::Type::Boolean) {
        out.kind = CellKind::Boolean;
        out.boolean = c->value == "1" || c->value == "true";
    } else if (c->type() == XCell::Type::Error) {
        out.kind = CellKind::Error;
        out.errorCode = errorCode(c->value);
    } else {
        // Numbers usually have no type attribute; an explicit t="n" is stored as Other and ends up
        // here too.
        out.kind = CellKind::Number;
        out.number = toDouble(c->value);
    }
    return out;
}

std::string XlsxSheet::formula(int row, int column) const {
    if (unmade(row - 1))
        ensureMade(row - 1);
    const XCell* c = row >= 1 && column >= 1 ? find(row - 1, column - 1) : nullptr;
    return c && c->hasFormula ? c->more().formula : std::string();
}

// Column counted from 0. A column that has only a style gives no width, so the caller can tell its
// own width from the default; a width of 12.5 gives 3200.
std::optional<int> XlsxSheet::ownWidth(int column) const {
    auto it = m_columns.find(column);
    const std::string w = it == m_columns.end() ? std::string() : attr(it->second, "width");
    if (w.empty())
        return std::nullopt;
    return static_cast<int>(std::lround(toDouble(w) * 256));
}

// Row counted from 0, height in 1/20 of a point: ht="15.75" gives 315. Rows past the end and rows
// without ht have no height of their own.
std::optional<int> XlsxSheet::ownHeight(int row) const {
    if (row < rowCount()) {
        std::string ht = attr(rowAttributesOf(row).attributes, "ht");
        if (!ht.empty())
            return static_cast<int>(std::lround(toDouble(ht) * 20));
    }
    return std::nullopt;
}

} // namespace xls
