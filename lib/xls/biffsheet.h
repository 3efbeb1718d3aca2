#pragma once
// BiffSheet: one substream of a BIFF8 workbook. A worksheet's cell table (ROW records and cells),
// COLINFO, DIMENSIONS and MERGECELLS are parsed into the structures below; every other record
// keeps its bytes and its place. Chart and macro sheets stay wholly opaque and refuse edits.
//
// Cells are stored per row (rows indexed from 0) in column order, so inserting k rows costs one
// vector insert plus the cells written. MULRK / MULBLANK are split into single cells, LABEL and
// RSTRING become shared strings, shared formulas are expanded into plain FORMULA records.
// On save the cell table is written as ROW blocks of 32 rows followed by their cells; INDEX and
// DBCELL are left out (optional for every reader), so no stale offsets can remain. Numbers go out
// as RK where the 30-bit form gives them back exactly, adjacent ones as one MULRK; others as
// NUMBER. Records naming cells outside the cell table (conditional formats, validations,
// hyperlinks, notes, page breaks, shape anchors) stay in place and are edited there
// (biffranges.cpp); SELECTION, PANE and the Excel 2007 records (CONDFMT12, CF12, FEAT) are not
// moved. The checks of cell writes and widths, row and column copies, row deletion and merged
// ranges are GridSheet's; this class says where its format keeps cells, formats and references.

#include "xls/biffrecords.h"
#include "xls/compoundfile.h"
#include "xls/formula.h"
#include "xls/gridsheet.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace xls {

class BiffWorkbook;

struct BiffFormula {
    std::string value; // the 8-byte cached result
    std::uint16_t grbit = 0;
    std::uint32_t chn = 0;
    std::string rgce;
    std::string rgcb;
    std::vector<Record> attached; // STRING / ARRAY / TABLE records that follow the FORMULA
    formula::Summary summary;
};

struct BiffCell {
    enum Type : std::uint8_t { Blank, Number, String, BoolErr, Formula };
    std::uint16_t column = 0;
    std::uint16_t xf = 15;
    Type type = Blank;
    std::uint8_t boolErr = 0; // value of a BOOLERR
    bool isError = false;
    // A cell is one of these, never both: 16 bytes a cell instead of 24, for sheets of millions.
    union {
        double number = 0;   // Number
        std::uint32_t index; // SST index (String) or formula index (Formula)
    };
};
static_assert(sizeof(BiffCell) == 16);

struct BiffRow {
    std::string record; // the ROW payload as read (16 bytes), empty when the row had none
    std::vector<BiffCell> cells;
};

struct ColumnInfo {
    bool present = false;
    std::uint16_t width = 0, xf = 15, options = 0;
    bool operator==(const ColumnInfo&) const = default;
};

class BiffSheet final : public GridSheet<BiffRow> {
public:
    BiffSheet(BiffWorkbook& book, std::string name);

    // Loads the substream records (BOF .. EOF).
    void load(std::vector<Record> records);
    // The substream's records, handed to `sink` in pieces of a few hundred KiB, so that a large
    // sheet is never held as one text.
    void serialize(const CompoundFile::Sink& sink) const;
    // How many bytes serialize() gives (it is run once without keeping them).
    std::size_t serializedSize() const;
    bool isWorksheet() const { return m_worksheet; }
    // Applies an edit of another sheet (or of this one) to this sheet's 3-D references.
    void applyForeignEdit(const formula::Edit& edit, const formula::Scope& scope);
    std::size_t stringReferences() const;
    // Every formula's cached result computed anew (biffsheetresults.cpp); done before saving.
    void storeFormulaResults();

    Cell cell(int row, int column) const override;
    std::string formula(int row, int column) const override;

private:
    enum class Slot { Opaque, ColInfos, Dimensions, Cells, Merges };
    struct Item {
        Slot slot;
        Record record;
    };

    // This sheet's formulas and array ranges, its range records, the other sheets' 3-D
    // references and the defined names.
    void moveReferences(const formula::Edit& edit) override;
    // A copied formula waits in m_keptFormulas as it was, and is added again at its place.
    void keepSource(BiffCell& cell, int row, bool columns) override;
    void placeCopy(BiffCell& cell, int rows, int columns, const formula::Edit& edit) override;
    void copiesPlaced() override { m_keptFormulas.clear(); }
    void copyColumnFormats(const BlockCopy& copy) override;
    // A new cell takes the XF of its ROW record (when fGhostDirty is set), else its COLINFO's.
    BiffCell blankCell(int row, int column) const override;
    // Texts go to the shared strings, before the cell is touched.
    void store(int row, int column, const Cell& value) override;
    // Widths are COLINFO's, heights the ROW records'.
    std::optional<int> ownWidth(int column) const override;
    void storeWidth(int column, int width) override;
    std::optional<int> ownHeight(int row) const override;
    // Plain references of this sheet's formulas, and 3-D ones naming it.
    formula::Scope ownScope() const;
    void parseCell(const Record& r);
    void expandSharedFormulas();
    // Conditional formats, validations, hyperlinks, notes and page breaks (biffranges.cpp).
    void adjustRangeRecords(const formula::Edit& edit, const formula::Scope& scope);
    // Files formula `index` under the largest row it names, so that a row edit visits only the
    // formulas at or below it (and those with 3-D or array tokens, which are always visited).
    void indexFormula(std::uint32_t index);
    void reindexFormulas();
    std::uint32_t addFormula(BiffFormula f);
    void writeCells(std::string& out, const CompoundFile::Sink& sink) const;
    // Writes the cells of `row` from `first` on that are numbers with an exact RK form and stand
    // in adjacent columns: one RK, or one MULRK for two or more. Returns how many (0: none).
    static std::size_t writeRkRun(std::string& out, int row, const std::vector<BiffCell>& cells,
                                  std::size_t first);
    std::uint16_t cellCount(int row) const;

    BiffWorkbook& m_book;
    std::vector<Item> m_items;
    std::vector<BiffFormula> m_formulas;
    std::vector<BiffFormula> m_keptFormulas; // a block copy's source formulas (keepSource)
    std::multimap<int, std::uint32_t> m_formulasByRow;
    std::vector<std::uint32_t> m_formulasWithExtras;
    std::array<ColumnInfo, 256> m_columns{};
    // shared formulas met on load, keyed by their first cell
    struct Shared {
        int row, column;
        std::string rgce, rgcb;
    };
    std::vector<Shared> m_shared;
    int m_lastFormulaRow = -1, m_lastFormulaColumn = -1;
};

} // namespace xls
