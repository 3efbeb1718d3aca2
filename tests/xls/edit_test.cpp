// Edits on the list model: writes keep formats; row copies, deletions and column copies move
// every reference (this sheet, 3-D references of the other sheet), merged ranges and widths;
// each result is checked after a save and a fresh open.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

namespace {

using xls::CellKind;
using xls::CellRange;

std::unique_ptr<xls::Workbook> reopen(xls::Workbook& book) {
    return xls::Workbook::fromBytes(book.toBytes(), "saved");
}

bool hasMerge(xls::Sheet& s, CellRange r) {
    auto m = s.mergedRanges();
    return std::find(m.begin(), m.end(), r) != m.end();
}

class EditModel : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { book = xls::Workbook::open(xlstest::fixture(GetParam())); }
    std::unique_ptr<xls::Workbook> book;
};

TEST_P(EditModel, writesKeepTheCellFormat) {
    xls::Sheet& s = book->sheet(1);
    const int nameFormat = s.cell(3, 2).format;
    const int moneyFormat = s.cell(3, 3).format;
    s.setText(3, 2, "Popescu Ion ăâîșț");
    s.setNumber(3, 3, 12.25);
    s.setBoolean(3, 4, false);
    s.setEmpty(3, 1);
    s.setNumber(20, 20, 7); // a new cell far away
    auto again = reopen(*book);
    xls::Sheet& r = again->sheet(1);
    EXPECT_EQ(r.cell(3, 2).text, "Popescu Ion ăâîșț");
    EXPECT_EQ(r.cell(3, 2).format, nameFormat);
    EXPECT_DOUBLE_EQ(r.cell(3, 3).number, 12.25);
    EXPECT_EQ(r.cell(3, 3).format, moneyFormat);
    EXPECT_EQ(r.cell(3, 4).kind, CellKind::Boolean);
    EXPECT_FALSE(r.cell(3, 4).boolean);
    EXPECT_EQ(r.cell(3, 1).kind, CellKind::Empty);
    EXPECT_EQ(r.cell(3, 1).format, s.cell(3, 1).format);
    EXPECT_DOUBLE_EQ(r.cell(20, 20).number, 7);
    EXPECT_EQ(r.lastRow(), 20);
    EXPECT_EQ(r.lastColumn(), 20);
    // untouched cells stay
    EXPECT_EQ(r.cell(6, 1).text, "Semnătura: ăâîșț ĂÂÎȘȚ");
}

TEST_P(EditModel, rowCopiesAtTheMarkerRowGrowTheTotalsAndFollowTheirRow) {
    xls::Sheet& s = book->sheet(1);
    s.insertRowCopies(3, 3, 3, 5); // the list engine: copies of the marker row at the marker row
    auto again = reopen(*book);
    xls::Sheet& r = again->sheet(1);
    for (int row = 3; row <= 8; ++row) {
        EXPECT_EQ(r.cell(row, 2).text, "#NUME") << row;
        EXPECT_EQ(r.cell(row, 3).format, s.cell(8, 3).format) << row;
        EXPECT_EQ(r.formula(row, 5), "C" + std::to_string(row) + "*D" + std::to_string(row));
        EXPECT_EQ(r.rowHeight(row), 400) << row;
    }
    EXPECT_EQ(r.cell(9, 1).text, "Total");
    EXPECT_EQ(r.formula(9, 3), "SUM(C2:C8)");
    EXPECT_EQ(r.formula(9, 5), "SUM(E2:E8)");
    EXPECT_EQ(r.formula(12, 3), "$C$9*2");
    EXPECT_EQ(r.cell(11, 1).text, "Semnătura: ăâîșț ĂÂÎȘȚ");
    EXPECT_TRUE(hasMerge(r, CellRange{1, 1, 1, 5}));
    EXPECT_TRUE(hasMerge(r, CellRange{12, 1, 13, 2}));
    xls::Sheet& d = again->sheet(2);
    EXPECT_EQ(d.formula(1, 4), "Lista!C9+Lista!D8");
    EXPECT_EQ(d.formula(2, 4), "SUM(Lista!C2:C8)");
    EXPECT_EQ(d.formula(5, 2), "A5*2"); // other sheet's own references stay
}

TEST_P(EditModel, oneCopyPerRecordGivesTheSameListAsOneCall) {
    // A list engine that inserts a copy at the marker row before filling each record.
    xls::Sheet& s = book->sheet(1);
    int marker = 3;
    for (int i = 0; i < 300; ++i, ++marker) {
        s.insertRowCopies(marker, marker, marker, 1);
        s.setNumber(marker, 3, i);
    }
    s.deleteRows(marker, 1);
    auto again = reopen(*book);
    xls::Sheet& r = again->sheet(1);
    EXPECT_EQ(r.formula(303, 3), "SUM(C2:C302)");
    EXPECT_EQ(r.formula(3, 5), "C3*D3");
    EXPECT_EQ(r.formula(302, 5), "C302*D302");
    EXPECT_DOUBLE_EQ(r.cell(302, 3).number, 299);
    EXPECT_EQ(r.formula(306, 3), "$C$303*2");
    EXPECT_EQ(again->sheet(2).formula(2, 4), "SUM(Lista!C2:C302)");
}

TEST_P(EditModel, deletingTheMarkerRowShrinksTheTotalsToTheData) {
    xls::Sheet& s = book->sheet(1);
    s.insertRowCopies(3, 3, 3, 2);
    s.deleteRows(5, 1); // the marker row, now under two copies
    auto again = reopen(*book);
    xls::Sheet& r = again->sheet(1);
    EXPECT_EQ(r.formula(5, 3), "SUM(C2:C4)");
    EXPECT_EQ(r.formula(4, 5), "C4*D4");
    EXPECT_EQ(r.cell(5, 1).text, "Total");
    EXPECT_TRUE(hasMerge(r, CellRange{8, 1, 9, 2}));
    EXPECT_EQ(again->sheet(2).formula(1, 4), "Lista!C5+#REF!");
}

TEST_P(EditModel, deletingEveryRowOfAReferenceMakesItAnError) {
    xls::Sheet& s = book->sheet(1);
    s.deleteRows(2, 2); // header and marker row
    EXPECT_EQ(s.formula(2, 3), "SUM(#REF!)");
    EXPECT_EQ(s.formula(5, 3), "$C$2*2");
    EXPECT_TRUE(hasMerge(s, CellRange{5, 1, 6, 2}));
}

TEST_P(EditModel, blockCopiesBelowKeepRelativeOffsetsAndMerges) {
    xls::Sheet& s = book->sheet(1);
    // rows 7..8 (a merged block with $C$4*2) copied twice below the sheet's end
    s.insertRowCopies(7, 8, 10, 2);
    EXPECT_TRUE(hasMerge(s, CellRange{10, 1, 11, 2}));
    EXPECT_TRUE(hasMerge(s, CellRange{12, 1, 13, 2}));
    EXPECT_EQ(s.cell(12, 1).text, "Intocmit");
    EXPECT_EQ(s.formula(10, 3), "$C$4*2");
    // a block copied above its source: the source moves, the copy refers to its own row
    s.insertRowCopies(3, 3, 2, 1);
    EXPECT_EQ(s.formula(2, 5), "C2*D2");
    EXPECT_EQ(s.formula(4, 5), "C4*D4");
    EXPECT_EQ(s.formula(5, 3), "SUM(C3:C4)");
}

TEST_P(EditModel, columnCopiesMoveCellsWidthsAndReferences) {
    xls::Sheet& s = book->sheet(1);
    s.insertColumnCopies(3, 4, 6, 2); // C:D copied twice before F
    auto again = reopen(*book);
    xls::Sheet& r = again->sheet(1);
    EXPECT_EQ(r.formula(4, 6), "SUM(F2:F3)");
    EXPECT_EQ(r.formula(4, 9), "SUM(I2:I3)");
    EXPECT_EQ(r.cell(2, 8).text, "Suprafata");
    EXPECT_EQ(r.cell(3, 11).text, "#DBF");
    EXPECT_NEAR(r.columnWidth(6), 4000, 8);
    EXPECT_NEAR(r.columnWidth(9), 4200, 8);
    EXPECT_EQ(r.formula(3, 5), "C3*D3");
    // the merged title spans A..E, left of the insertion: unchanged
    EXPECT_TRUE(hasMerge(r, CellRange{1, 1, 1, 5}));
    // inserting inside the title widens it
    r.insertColumnCopies(2, 2, 3, 1);
    EXPECT_TRUE(hasMerge(r, CellRange{1, 1, 1, 6}));
    EXPECT_EQ(r.formula(3, 6), "D3*E3"); // C3 and D3 both lie at or right of the insertion
}

TEST_P(EditModel, columnWidthsRoundTrip) {
    xls::Sheet& s = book->sheet(1);
    s.setColumnWidth(2, 12345);
    s.setColumnWidth(30, 1000);
    auto again = reopen(*book);
    EXPECT_EQ(again->sheet(1).columnWidth(2), 12345);
    EXPECT_EQ(again->sheet(1).columnWidth(30), 1000);
    EXPECT_NEAR(again->sheet(1).columnWidth(1), 2000, 8);
}

TEST_P(EditModel, badEditsThrowAndChangeNothing) {
    xls::Sheet& s = book->sheet(1);
    const bool xlsx = book->format() == xls::FileFormat::Xlsx;
    const int rows = xlsx ? 1048576 : 65536, columns = xlsx ? 16384 : 256;
    EXPECT_THROW(s.insertRowCopies(2, 4, 3, 1), xls::XlsError); // across the destination
    EXPECT_THROW(s.insertRowCopies(3, 3, 3, rows - 4), xls::XlsError);
    EXPECT_THROW(s.insertRowCopies(0, 3, 3, 1), xls::XlsError);
    EXPECT_THROW(s.insertColumnCopies(1, 5, 6, columns / 5), xls::XlsError);
    EXPECT_THROW(s.deleteRows(0, 1), xls::XlsError);
    EXPECT_THROW(s.setText(0, 1, "x"), xls::XlsError);
    EXPECT_THROW(s.setNumber(1, columns + 1, 1), xls::XlsError);
    EXPECT_THROW(s.setNumber(rows + 1, 1, 1), xls::XlsError);
    EXPECT_THROW(s.setColumnWidth(columns + 1, 10), xls::XlsError);
    EXPECT_THROW(s.setText(3, 2, std::string(32768, 'a')), xls::XlsError);
    const int lastColumn = s.lastColumn();
    EXPECT_THROW(s.setText(30, 30, std::string(32768, 'a')), xls::XlsError); // no blank left
    EXPECT_EQ(s.formula(4, 3), "SUM(C2:C3)");
    EXPECT_EQ(s.lastRow(), 8);
    EXPECT_EQ(s.lastColumn(), lastColumn);
}

INSTANTIATE_TEST_SUITE_P(Models, EditModel,
                         testing::Values("model.xls", "model_lo.xls", "model.xlsx"),
                         xlstest::modelName);

TEST(Save, refusesToReplaceAFile) {
    xlstest::TempDir dir;
    auto book = xls::Workbook::open(xlstest::fixture("model.xls"));
    book->save(dir / "Rap0.xls");
    EXPECT_THROW(book->save(dir / "Rap0.xls"), xls::XlsError);
    EXPECT_THROW(book->save(dir / "missing-folder" / "Rap1.xls"), xls::XlsError);
    auto again = xls::Workbook::open(dir / "Rap0.xls");
    EXPECT_EQ(again->sheet(1).cell(2, 2).text, "Nume");
}

TEST(Save, manyNewStringsSpanContinueRecords) {
    auto book = xls::Workbook::open(xlstest::fixture("model.xls"));
    xls::Sheet& s = book->sheet(1);
    s.insertRowCopies(3, 3, 3, 3000);
    std::string longText(9000, 'x'); // longer than one record
    for (int r = 3; r < 3003; ++r)
        s.setText(r, 2, "Arendator ăâîșț nr. " + std::to_string(r));
    s.setText(3003, 2, longText);
    auto again = reopen(*book);
    xls::Sheet& t = again->sheet(1);
    for (int r = 3; r < 3003; r += 97)
        EXPECT_EQ(t.cell(r, 2).text, "Arendator ăâîșț nr. " + std::to_string(r));
    EXPECT_EQ(t.cell(3003, 2).text, longText);
    EXPECT_EQ(t.formula(3004, 3), "SUM(C2:C3003)");
}

} // namespace
