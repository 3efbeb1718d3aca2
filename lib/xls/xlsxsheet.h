#pragma once
// XlsxSheet: one worksheet part (xl/worksheets/sheetN.xml) of an .xlsx workbook. The cells of
// <sheetData> are parsed into rows (indexed from 0) of cells in column order and written back as
// XML on save; every other element stays in the pugixml document, where merged cells, <cols>,
// <dimension> and the ranges of conditional formats, validations, hyperlinks and the auto filter
// are updated. Shared formulas are expanded into plain ones on load. Text written by the library
// goes into inline strings, so the shared-string part never changes. A formula whose text
// changes loses its cached <v>; the workbook asks for a full recalculation on load.
// The checks of cell writes and widths, row and column copies, row deletion and merged ranges
// are GridSheet's; this class says where its format keeps cells, formats and references.
// A list filled with fillRows keeps its copies unmade (xlsxsheetlist.cpp): each copy is made
// from the marker row and its fill when it is read or written out, and let go again, so a long
// list never stands in memory; an edit that reaches into it makes every copy first.

#include "xls/formula.h"
#include "xls/formulaeval.h"
#include "xls/gridsheet.h"
#include "xls/xlsxpackage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xls {

class XlsxBook;
class FormulaResults;

using XlsxAttributes = std::vector<std::pair<std::string, std::string>>;

// What only some cells carry: a formula, an inline text, attributes this library does not read,
// and a style or type attribute of an unusual spelling.
struct XlsxCellMore {
    std::string formula, inlineText;
    XlsxAttributes formulaAttributes, extra;
    std::string style, type; // when not held in XlsxCell's compact form
};

// A cell in about 64 bytes: the style index and the type in compact form, the value in place
// (short strings stay inside it), the rest on the heap only for the cells that have any. Copies
// copy that part too. Style and type read back exactly as they were written.
struct XlsxCell {
    // The values of the t attribute; Other: spelled in XlsxCellMore::type.
    enum class Type : std::uint8_t { None, Shared, InlineString, String, Boolean, Error, Other };

    int column = 0;
    int formulaMaxRow = -2; // largest row the formula names; -2 when not known yet
    bool hasFormula = false, formulaChanged = false;
    std::string value;

    XlsxCell() = default;
    XlsxCell(const XlsxCell& other) { *this = other; }
    XlsxCell(XlsxCell&&) noexcept = default;
    XlsxCell& operator=(const XlsxCell& other);
    XlsxCell& operator=(XlsxCell&&) noexcept = default;
    ~XlsxCell() = default;

    Type type() const { return m_type; }
    void setType(std::string_view spelled); // as in the file; empty: none
    void setType(Type type);
    void appendType(std::string& out) const; // the attribute's value; nothing when none
    // The s attribute: empty when none; the number the cell's format is.
    void setStyle(std::string_view spelled);
    bool hasStyle() const { return m_style != kNoStyle; }
    void appendStyle(std::string& out) const;
    int styleNumber() const;

    // The rarer parts to read (empty ones when the cell has none) and to change.
    const XlsxCellMore& more() const;
    XlsxCellMore& setMore();
    // Drops the formula and the inline text; attributes the library does not read stay.
    void clearFormulaAndText();

private:
    static constexpr std::uint32_t kNoStyle = 0xFFFFFFFF, kSpelledStyle = 0xFFFFFFFE;
    std::uint32_t m_style = kNoStyle; // the index, or one of the two marks
    Type m_type = Type::None;
    std::unique_ptr<XlsxCellMore> m_more;
};

struct XlsxRow {
    bool present = false;
    XlsxAttributes attributes;
    std::vector<XlsxCell> cells;
};

class XlsxSheet final : public GridSheet<XlsxRow> {
public:
    using Attributes = XlsxAttributes;
    using XCell = XlsxCell;
    using XRow = XlsxRow;

    XlsxSheet(XlsxBook& book, std::string name, const std::string& xml);
    // The sheet part, streamed: its rows are written as the package compresses them, so the
    // whole text is never held; the sheet must stay unchanged until the package is written.
    std::unique_ptr<PartStream> serialize();
    // Every formula's cached <v> computed anew (xlsxsheetresults.cpp); done before saving.
    void storeFormulaResults();
    // Rewrites this sheet's formulas for an edit of sheet `edited` (another sheet).
    void applyForeignEdit(const std::string& edited, const formula::Edit& edit);

    Cell cell(int row, int column) const override;
    std::string formula(int row, int column) const override;
    void fillRows(int row, int copies, const RowFill& fill) override;
    int unmadeRows() const override { return m_list.active ? m_list.count : 0; }

private:
    // The copies of a list fillRows left unmade: rows first..first+count-1 (0-based), the gap
    // of m_rows; the few made at the moment are in `madeRows`, `made` in the order made.
    struct UnmadeList {
        bool active = false;
        int first = 0, count = 0;
        XRow source;                      // the marker row as it was before the copies
        formula::Edit insertion, removal; // the copies' insertion, the marker row's deletion
        RowFill fill;
        std::vector<int> made;
        std::map<int, XRow> madeRows;
        // Results of the formulas outside the list, for the list's own formulas on saving.
        std::map<std::pair<int, int>, std::optional<eval::Value>> outsideResults;
        bool readOutside = false; // a list formula asked for one of them
    };
    bool unmade(int row) const; // 0-based
    const XRow& rowAttributesOf(int row) const;
    // Makes copy `row` (0-based): among the few in madeRows, or with `all` (the gap closed) in
    // its row of m_rows.
    void makeRow(int row, bool all) const;
    void ensureMade(int row) const;
    void releaseRow(int row) const;
    void makeAll();
    void beforeEdit(int row) override;
    int unmadeRowsEnd() const override;
    XRow* gapRow(int row) const override;
    void moveCellReferences(XCell& c, const formula::Edit& edit, int* maxRow) const;
    // The list's row `row` made, its formulas' results stored, for writing out.
    void makeForWriting(int row, FormulaResults& results);
    static void storeResult(XCell& c, const std::optional<eval::Value>& v);
    // The evaluator of the list's formulas on writing out; the others' results come from
    // outsideResults.
    std::unique_ptr<FormulaResults> listResults();

    // A new cell takes the style of its <row> (customFormat), else of its <col>.
    XCell blankCell(int row, int column) const override;
    // Texts are written as inline strings; the shared-string part never changes.
    void store(int row, int column, const Cell& value) override;
    // Widths are the <col> width attributes (in characters), heights the <row> ht (points).
    std::optional<int> ownWidth(int column) const override;
    void storeWidth(int column, int width) override;
    std::optional<int> ownHeight(int row) const override;
    // Formula texts of every sheet, defined names and the range attributes of the sheet part.
    void moveReferences(const formula::Edit& edit) override;
    // A copied formula text is rewritten; its cached value goes.
    void placeCopy(XCell& cell, int rows, int columns, const formula::Edit& edit) override;
    void copyColumnFormats(const BlockCopy& copy) override;
    std::string defaultStyle(int row, int column) const;
    class RowStream;
    void writeRow(std::string& out, const XRow& row, std::size_t number) const; // 0-based
    bool ownSheet(std::string_view prefix) const;

    XlsxBook& m_book;
    pugi::xml_document m_doc;
    pugi::xml_node m_sheetData;
    std::map<int, Attributes> m_columns; // column -> <col> attributes without min/max
    mutable UnmadeList m_list;
    mutable bool m_making = false;
};

} // namespace xls
