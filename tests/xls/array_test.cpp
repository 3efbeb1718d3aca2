// Array formulas (array.xls: {=A1:A2*2} over B1:B2, SUM(B1:B2) in B3): edits may move the array,
// never cut through it.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

namespace {

TEST(ArrayFormula, anEditThatCutsTheArrayIsRefusedAndChangesNothing) {
    auto book = xls::Workbook::open(xlstest::fixture("array.xls"));
    xls::Sheet& s = book->sheet(1);
    EXPECT_THROW(s.insertRowCopies(3, 3, 2, 1), xls::XlsError);
    EXPECT_THROW(s.deleteRows(2, 2), xls::XlsError);
    EXPECT_EQ(s.formula(3, 2), "SUM(B1:B2)");
    EXPECT_DOUBLE_EQ(s.cell(2, 2).number, 6);
    EXPECT_EQ(s.lastRow(), 3);
}

TEST(ArrayFormula, rowsInsertedAboveMoveTheArray) {
    auto book = xls::Workbook::open(xlstest::fixture("array.xls"));
    xls::Sheet& s = book->sheet(1);
    s.insertRowCopies(3, 3, 1, 2); // two copies of the total row on top
    auto again = xls::Workbook::fromBytes(book->toBytes(), "saved");
    xls::Sheet& r = again->sheet(1);
    EXPECT_EQ(r.formula(5, 2), "SUM(B3:B4)");
    // The library does not compute array formulas: their cells keep no result of before and are
    // left to the spreadsheet application (an empty text, recalculated on load).
    for (int row : {3, 4}) {
        EXPECT_EQ(r.cell(row, 2).kind, xls::CellKind::Text);
        EXPECT_EQ(r.cell(row, 2).text, "");
    }
    // the array now spans B3:B4: cutting it there is refused, rows below it are fine
    EXPECT_THROW(r.insertRowCopies(1, 1, 4, 1), xls::XlsError);
    EXPECT_NO_THROW(r.deleteRows(1, 2));
    EXPECT_EQ(r.formula(3, 2), "SUM(B1:B2)");
}

TEST(ArrayFormula, copyingAnArrayFormulaIsRefused) {
    auto book = xls::Workbook::open(xlstest::fixture("array.xls"));
    EXPECT_THROW(book->sheet(1).insertRowCopies(1, 2, 4, 1), xls::XlsError);
}

} // namespace
