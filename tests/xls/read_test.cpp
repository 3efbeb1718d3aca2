// Reading the model workbooks: cells of every kind, formulas, merged ranges, widths, heights.
// model.xls is xlwt's; model_lo.xls is the same book saved by LibreOffice (shared formulas,
// MULRK, EXTSST); both must read the same.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

namespace {

using xls::CellKind;

// Each test runs once for every file name in the Models suite below, and SetUp opens a new book
// each time, so no test sees another's state. An expectation that holds for one format only fails
// here.
class ReadModel : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { book = xls::Workbook::open(xlstest::fixture(GetParam())); }
    std::unique_ptr<xls::Workbook> book;
};

TEST_P(ReadModel, readsCellsOfEveryKind) {
    ASSERT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(book->sheetName(1), "Lista");
    EXPECT_EQ(book->sheetName(2), "Date");
    xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(s.cell(1, 1).text, "Lista contractelor pe anul #ANUL");
    EXPECT_EQ(s.cell(2, 3).text, "Suprafata");
    EXPECT_EQ(s.cell(3, 7).text, "#DBF");
    xls::Cell romanian = s.cell(6, 1);
    EXPECT_EQ(romanian.kind, CellKind::Text);
    EXPECT_EQ(romanian.text, "Semnătura: ăâîșț ĂÂÎȘȚ");
    EXPECT_EQ(s.cell(6, 2).kind, CellKind::Number);
    EXPECT_DOUBLE_EQ(s.cell(6, 2).number, 3.5);
    EXPECT_DOUBLE_EQ(s.cell(6, 3).number, 42);
    EXPECT_EQ(s.cell(6, 4).kind, CellKind::Boolean);
    EXPECT_TRUE(s.cell(6, 4).boolean);
    EXPECT_EQ(s.cell(6, 5).kind, CellKind::Error);
    // The number is the code .xls files store for #DIV/0!; .xlsx spells the error out, so its
    // reader has to arrive at the same code.
    EXPECT_EQ(s.cell(6, 5).errorCode, 0x07);
    EXPECT_EQ(s.cell(6, 5).toText(), "#DIV/0!");
    // Row 9 and column 9 lie past the last used row 8 and column 7: such a cell reads as Empty
    // instead of throwing.
    EXPECT_EQ(s.cell(9, 9).kind, CellKind::Empty);
    EXPECT_TRUE(s.cell(4, 3).formula);
    EXPECT_FALSE(s.cell(4, 1).formula);
    EXPECT_EQ(s.lastRow(), 8);
    EXPECT_EQ(s.lastColumn(), 7);
}

TEST_P(ReadModel, readsFormulasIncludingSharedAndThreeD) {
    xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(s.formula(3, 5), "C3*D3");
    EXPECT_EQ(s.formula(4, 3), "SUM(C2:C3)");
    EXPECT_EQ(s.formula(7, 3), "$C$4*2");
    EXPECT_EQ(s.formula(3, 2), "");
    xls::Sheet& d = book->sheet(2);
    // A shared formula is stored once, so its references must be shifted for each row: row 4 has
    // to give "A4*2".
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(d.formula(r, 2), "A" + std::to_string(r) + "*2") << "row " << r;
    EXPECT_EQ(d.formula(1, 4), "Lista!C4+Lista!D3");
    EXPECT_EQ(d.formula(2, 4), "SUM(Lista!C2:C3)");
}

TEST_P(ReadModel, readsMergedRangesWidthsAndHeights) {
    xls::Sheet& s = book->sheet(1);
    auto merges = s.mergedRanges();
    // A CellRange holds first row, first column, last row, last column: this one is row 1, columns
    // 1 to 5. Searching leaves the order of the ranges open.
    EXPECT_NE(std::find(merges.begin(), merges.end(), xls::CellRange{1, 1, 1, 5}), merges.end());
    EXPECT_NE(std::find(merges.begin(), merges.end(), xls::CellRange{7, 1, 8, 2}), merges.end());
    // LibreOffice rounds widths through its own unit by a few 1/256.
    EXPECT_NEAR(s.columnWidth(1), 2000, 8);
    EXPECT_NEAR(s.columnWidth(2), 9000, 8);
    EXPECT_NEAR(s.columnWidth(4), 4200, 8);
    // Heights are in twentieths of a point, so 400 is 20 points; .xlsx writes points and must come
    // out in the same unit.
    EXPECT_EQ(s.rowHeight(3), 400);
}

INSTANTIATE_TEST_SUITE_P(Models, ReadModel,
                         testing::Values("model.xls", "model_lo.xls", "model.xlsx"),
                         xlstest::modelName);

TEST(Open, missingFileThrowsWithItsName) {
    try {
        xls::Workbook::open("/nonexistent/folder/model.xls");
        FAIL() << "no error";
    } catch (const xls::XlsError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/folder/model.xls"), std::string::npos);
    }
}

TEST(Open, aFolderIsNotAWorkbook) {
    xlstest::TempDir dir;
    // The path exists, so a check for existence alone would not make this throw.
    EXPECT_THROW(xls::Workbook::open(dir.path()), xls::XlsError);
}

TEST(Open, sheetNumberOutsideTheBookThrows) {
    auto book = xls::Workbook::open(xlstest::fixture("model.xls"));
    // Sheets count from 1 and the model has two, so 0 and 3 are the nearest numbers out of range.
    EXPECT_THROW(book->sheet(0), xls::XlsError);
    EXPECT_THROW(book->sheet(3), xls::XlsError);
}

} // namespace
