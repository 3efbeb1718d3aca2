#pragma once
// GridSheet: the part of a worksheet both file formats share, written once: cells kept per row
// (rows indexed from 0) in column order, merged ranges, the checked path of every cell write and
// column width, and the structural edits: block copies of rows and of columns, row deletion and
// the moving of merged ranges. A format supplies how the references of its workbook move, how a
// copied cell takes its place and where its cells' formats, widths and heights live; it never
// reorders rows or cells during an edit itself.
//
// Row has `std::vector<C> cells` sorted by C::column (0-based). Instantiated for BiffRow and
// XlsxRow only (gridsheet.cpp).

#include "xls/formula.h"
#include "xls/sheet.h"

#include <optional>
#include <string>
#include <vector>

namespace xls {

// A merged range, 0-based and inclusive.
struct Merge {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
};

// The size of a sheet of one format and how messages name it.
struct GridLimits {
    int maxRow, maxColumn;      // 0-based, inclusive
    int maxWidth;               // of a column, in 1/256 of a character
    const char* sheetKind;      // "an .xls sheet"
    const char* lastColumnName; // "IV"
};

template <class Row>
class GridSheet : public Sheet {
public:
    using CellType = typename decltype(Row::cells)::value_type;

    std::string name() const final { return m_name; }
    int lastRow() const final;
    int lastColumn() const final { return m_lastColumn + 1; }
    void insertRowCopies(int firstRow, int lastRow, int destinationRow, int copies) final;
    void insertColumnCopies(int firstColumn, int lastColumn, int destinationColumn,
                            int copies) final;
    void deleteRows(int firstRow, int count) final;
    std::vector<CellRange> mergedRanges() const final;
    void setText(int row, int column, std::string_view utf8) final;
    void setNumber(int row, int column, double value) final;
    void setBoolean(int row, int column, bool value) final;
    void setEmpty(int row, int column) final;
    int columnWidth(int column) const final;
    void setColumnWidth(int column, int width) final;
    int rowHeight(int row) const final;

protected:
    // `copies` copies of the `size` rows (columns) from `source` go before `destination`; 0-based.
    struct BlockCopy {
        bool columns;
        int source, size, destination, copies;
        int total() const { return size * copies; }
        formula::Edit edit() const { return formula::Edit{columns, false, destination, total()}; }
    };

    GridSheet(std::string name, GridLimits limits);

    void requireWorksheet() const;
    void checkAddress(int row, int column) const;    // 1-based
    void checkColumn(int column) const;              // 1-based
    const CellType* find(int row, int column) const; // 0-based; nullptr when there is none
    CellType& touch(int row, int column);            // 0-based; creates it from blankCell()
    // insertRowCopies(row, row, row, copies) (1-based) whose copies take no room: every
    // reference and merged range moves and is copied as for the real copies, and the copies'
    // rows become the gap (below), which the format fills through gapRow().
    void insertRowGap(int row, int copies);
    // Gives the gap its rows back, empty, in m_rows.
    void closeGap();
    void requireNoGap() const;
    // Rows m_gapAt..m_gapAt+m_gapSize-1 (0-based) have no place in m_rows; the rows after them
    // stand m_gapSize places lower there. Every structural edit finds the gap closed.
    bool inGap(int row) const {
        return m_gapSize > 0 && row >= m_gapAt && row < m_gapAt + m_gapSize;
    }
    std::size_t slotOf(int row) const { // a row outside the gap
        return static_cast<std::size_t>(m_gapSize > 0 && row >= m_gapAt ? row - m_gapSize : row);
    }
    int rowOfSlot(std::size_t slot) const {
        const int r = static_cast<int>(slot);
        return m_gapSize > 0 && r >= m_gapAt ? r + m_gapSize : r;
    }
    int rowCount() const { return static_cast<int>(m_rows.size()) + m_gapSize; }

    std::string m_name;
    bool m_worksheet = false;
    std::vector<Row> m_rows;
    std::vector<Merge> m_merges;
    int m_lastColumn = -1;
    int m_gapAt = 0, m_gapSize = 0;
    int m_defaultWidth = 0;  // of a column without its own; set by the format
    int m_defaultHeight = 0; // of a row without its own, in twips

private:
    // Called before a cell write (`row` 0-based) and before a structural edit (row -1).
    virtual void beforeEdit(int /*row*/) {}
    // The 1-based last row of rows a format keeps unmade (0 when none); lastRow() counts them.
    virtual int unmadeRowsEnd() const { return 0; }
    // The cells of a row of the gap while the format has it made; null otherwise.
    virtual Row* gapRow(int /*row*/) const { return nullptr; }
    void copyRows(int firstRow, int lastRow, int destinationRow, int copies, bool cells);
    // A cell that does not exist yet, with the format its row or column gives it (0-based).
    virtual CellType blankCell(int row, int column) const = 0;
    // Writes a value (text, number, boolean or empty) into the cell at a checked 0-based
    // address, creating it with touch() and keeping its format; a value it refuses leaves the
    // sheet unchanged.
    virtual void store(int row, int column, const Cell& value) = 0;
    void write(int row, int column, const Cell& value); // 1-based
    // The column's own width and the row's own height (0-based), when it has one.
    virtual std::optional<int> ownWidth(int column) const = 0;
    virtual std::optional<int> ownHeight(int row) const = 0;
    // Gives the column (0-based) a width already checked against the limits.
    virtual void storeWidth(int column, int width) = 0;
    // Moves the references of the workbook, all but the merged ranges. It may refuse the edit
    // with XlsError, but only before it has changed anything.
    virtual void moveReferences(const formula::Edit& edit) = 0;
    // Called on the copy of each source cell before any reference moves (`row` 0-based), to set
    // aside what lives outside the cell; may refuse the copy with XlsError.
    virtual void keepSource(CellType&, int /*row*/, bool /*columns*/) {}
    // Gives a copy its place, `rows` and `columns` away from its source, after the edit moved
    // every reference.
    virtual void placeCopy(CellType& cell, int rows, int columns, const formula::Edit& edit) = 0;
    // Called once every copy of a block has its place.
    virtual void copiesPlaced() {}
    // Moves and copies the column formats and widths for a column copy.
    virtual void copyColumnFormats(const BlockCopy& copy) = 0;

    // Moves every reference of the workbook for `edit`, the merged ranges included.
    void adjustAll(const formula::Edit& edit);
    // Checks a copy request (1-based) against the sheet; the 0-based plan.
    BlockCopy plan(bool columns, int first, int last, int destination, int copies) const;
    std::vector<Merge> mergesWithin(const BlockCopy& copy) const;
    void copyMerges(const BlockCopy& copy, const std::vector<Merge>& source);
    void moveMerges(const formula::Edit& edit);

    GridLimits m_limits;
};

} // namespace xls
