#pragma once
// XlsxSheet: one worksheet part (xl/worksheets/sheetN.xml) of an .xlsx workbook. The cells of
// <sheetData> are parsed into rows (indexed from 0) of cells in column order and written back as
// XML on save; every other element stays in the pugixml document, where merged cells, <cols>,
// <dimension> and the ranges of conditional formats, validations, hyperlinks and the auto filter
// are updated. Shared formulas are expanded into plain ones on load. Text written by the library
// goes into inline strings, so the shared-string part never changes. A formula whose text
// changes loses its cached <v>; the workbook asks for a full recalculation on load.

#include "xls/formula.h"
#include "xls/sheet.h"

#include <map>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

namespace xls {

class XlsxBook;

class XlsxSheet final : public Sheet {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    struct XCell {
        int column = 0;
        std::string style, type, value, inlineText;
        bool hasFormula = false, formulaChanged = false;
        int formulaMaxRow = -2; // largest row the formula names; -2 when not known yet
        std::string formula;
        Attributes formulaAttributes, extra;
    };
    struct XRow {
        bool present = false;
        Attributes attributes;
        std::vector<XCell> cells;
    };

    XlsxSheet(XlsxBook& book, std::string name, const std::string& xml);
    std::string serialize();
    // Rewrites this sheet's formulas for an edit of sheet `edited` (another sheet).
    void applyForeignEdit(const std::string& edited, const formula::Edit& edit);

    std::string name() const override { return m_name; }
    int lastRow() const override;
    int lastColumn() const override;
    Cell cell(int row, int column) const override;
    std::string formula(int row, int column) const override;
    void setText(int row, int column, std::string_view utf8) override;
    void setNumber(int row, int column, double value) override;
    void setBoolean(int row, int column, bool value) override;
    void setEmpty(int row, int column) override;
    void insertRowCopies(int firstRow, int lastRow, int destinationRow, int copies) override;
    void insertColumnCopies(int firstColumn, int lastColumn, int destinationColumn,
                            int copies) override;
    void deleteRows(int firstRow, int count) override;
    int columnWidth(int column) const override;
    void setColumnWidth(int column, int width) override;
    int rowHeight(int row) const override;
    std::vector<CellRange> mergedRanges() const override;

private:
    struct Merge {
        int r1, c1, r2, c2;
    };
    void requireWorksheet() const;
    void checkAddress(int row, int column) const;
    const XCell* find(int row, int column) const;
    XCell& touch(int row, int column);
    std::string defaultStyle(int row, int column) const;
    void adjustAll(const formula::Edit& edit);
    bool ownSheet(std::string_view prefix) const;

    XlsxBook& m_book;
    std::string m_name;
    pugi::xml_document m_doc;
    pugi::xml_node m_sheetData;
    bool m_worksheet = false;
    std::vector<XRow> m_rows;
    std::vector<Merge> m_merges;
    std::map<int, Attributes> m_columns; // column -> <col> attributes without min/max
    int m_defaultWidth = 2304;
    int m_defaultHeight = 300;
    int m_lastColumn = -1;
};

} // namespace xls
