#pragma once
// Sheet: one worksheet of an open Workbook. Reads and writes cells and copies, inserts and deletes
// rows and columns, keeping every formula reference, merged range and column width consistent.
// It knows nothing of the template engine's markers; it never touches the file system.
//
// Addressing: rows and columns are numbered from 1 (row 1 column 1 is A1), as the template
// engine uses them. The limits are those of the file format: .xls has 65536 rows x 256 columns,
// .xlsx 1048576 x 16384; an edit that would push a used cell past them throws XlsError.

#include "xls/cell.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

struct CellRange {
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0; // inclusive, 1-based
    bool operator==(const CellRange&) const = default;
};

class Sheet {
public:
    virtual ~Sheet() = default;

    virtual std::string name() const = 0;

    // The last row / column holding a cell record (a value, a formula or a formatted blank);
    // 0 when the sheet is empty.
    virtual int lastRow() const = 0;
    virtual int lastColumn() const = 0;

    // The cell's value; a formula cell gives its last cached result with `formula` set. Edits do
    // not recalculate: the files we write ask the spreadsheet application to recalculate on open.
    virtual Cell cell(int row, int column) const = 0;
    // The formula of a formula cell in A1 notation without the leading "=" ("SUM(B2:B9)");
    // empty for other cells. Meant for tests and diagnostics: not every token is rendered.
    virtual std::string formula(int row, int column) const = 0;

    // Writers replace the value (and a formula) of the cell, keeping its format; a cell that does
    // not exist yet takes the format its row or column gives it.
    virtual void setText(int row, int column, std::string_view utf8) = 0;
    virtual void setNumber(int row, int column, double value) = 0;
    virtual void setBoolean(int row, int column, bool value) = 0;
    // An empty value keeps the cell as a formatted blank (the borders stay).
    virtual void setEmpty(int row, int column) = 0;

    // Inserts `copies` copies of rows firstRow..lastRow before row destinationRow in one pass:
    // the rows from destinationRow down move by copies * (lastRow - firstRow + 1). Each copy has
    // the source rows' values, formats, formulas (relative references follow their row, absolute
    // ones stay), heights and merged ranges. Every reference of the workbook to this sheet is
    // adjusted: a range with first < destinationRow <= last grows, a range starting at or below
    // destinationRow moves. The source block may lie before or after destinationRow, not across it.
    // Cost: one pass, linear in the cells written, whatever `copies` is. In .xls a row edit also
    // visits only the formulas naming rows at or below it, so one call per record stays cheap;
    // in .xlsx every call walks the sheet's cells, so fill a list there with one call.
    virtual void insertRowCopies(int firstRow, int lastRow, int destinationRow, int copies) = 0;
    // Fills a list: `copies` copies of row `row` take its place, copy i (from 0) written by
    // fill(sheet, row + i, i) through the setters of `sheet`, and the row itself goes. The cells,
    // references and ranges are those of insertRowCopies(row, row, row, copies), the fills in
    // order, then deleteRows(row + copies, 1). A format may keep the copies unmade and call
    // `fill` for a copy only when its cells are needed (read, saved or edited), in any order and
    // more than once: `fill` must write only its row and depend on nothing but `index`, and what
    // it reads must live as long as the workbook. .xls makes every copy at once.
    using RowFill = std::function<void(Sheet& sheet, int row, int index)>;
    virtual void fillRows(int row, int copies, const RowFill& fill);
    // How many rows of such a list the sheet keeps unmade now (0 once made, and for .xls): for
    // tests and diagnostics of the memory path.
    virtual int unmadeRows() const { return 0; }
    // The same for columns (widths instead of heights).
    virtual void insertColumnCopies(int firstColumn, int lastColumn, int destinationColumn,
                                    int copies) = 0;
    // Deletes rows first..first+count-1; the rows below move up. A range losing some of its rows
    // shrinks; a reference wholly inside the deleted rows becomes #REF!; merged ranges inside go.
    virtual void deleteRows(int firstRow, int count) = 0;

    // Column width in 1/256 of the width of the digit zero of the default font (the .xls COLINFO
    // unit; .xlsx widths are converted). A column without its own width gives the sheet default.
    virtual int columnWidth(int column) const = 0;
    virtual void setColumnWidth(int column, int width) = 0;
    // Row height in twips (1/20 point); a row without its own height gives the default.
    virtual int rowHeight(int row) const = 0;

    virtual std::vector<CellRange> mergedRanges() const = 0;
};

} // namespace xls
