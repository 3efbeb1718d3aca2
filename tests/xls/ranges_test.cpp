// Ranges outside the cell table (ranges.xlsx: conditional format A2:A10, validation C2:C10,
// hyperlink D5, page break before row 7, print area $A$1:$D$11) move with row edits and drop
// out when all their rows go. The saved sheet part is read back with Python's zipfile.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

namespace {

std::string part(const std::filesystem::path& xlsx, const std::string& name) {
    auto r = xlstest::run("/usr/bin/python3 -c 'import sys, zipfile; "
                          "sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2])"
                          ".decode())' " +
                          xlstest::quote(xlsx.string()) + " " + xlstest::quote(name));
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

bool has(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

TEST(XlsxRanges, moveWithInsertedRows) {
    xlstest::TempDir dir;
    auto book = xls::Workbook::open(xlstest::fixture("ranges.xlsx"));
    book->sheet(1).insertRowCopies(5, 5, 5, 3);
    EXPECT_EQ(book->sheet(1).formula(14, 1), "SUM(A1:A13)");
    book->save(dir / "out.xlsx");
    std::string sheet = part(dir / "out.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(has(sheet, "<conditionalFormatting sqref=\"A2:A13\">")) << sheet;
    EXPECT_TRUE(has(sheet, "sqref=\"C2:C13\"")) << sheet;
    EXPECT_TRUE(has(sheet, "<hyperlink ref=\"D8\"")) << sheet;
    EXPECT_TRUE(has(sheet, "<dimension ref=\"A1:A14\"/>")) << sheet;
    std::string workbook = part(dir / "out.xlsx", "xl/workbook.xml");
    EXPECT_TRUE(has(workbook, "Foaie!$A$1:$D$14")) << workbook;
    EXPECT_TRUE(has(workbook, "fullCalcOnLoad=\"1\"")) << workbook;
}

TEST(XlsxRanges, dropOutWhenAllTheirRowsAreDeleted) {
    xlstest::TempDir dir;
    auto book = xls::Workbook::open(xlstest::fixture("ranges.xlsx"));
    book->sheet(1).deleteRows(2, 9);
    EXPECT_EQ(book->sheet(1).formula(2, 1), "SUM(A1:A1)");
    book->save(dir / "out.xlsx");
    std::string sheet = part(dir / "out.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_FALSE(has(sheet, "<conditionalFormatting")) << sheet;
    EXPECT_FALSE(has(sheet, "<dataValidation ")) << sheet;
    EXPECT_FALSE(has(sheet, "<hyperlink ")) << sheet;
}

} // namespace
