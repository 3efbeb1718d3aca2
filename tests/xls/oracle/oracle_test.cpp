// LibreOffice as the oracle: it recalculates .xls formulas on load, so a filled list converted
// to CSV shows whether the totals' ranges grew to cover exactly the filled rows.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

// Workbooks are edited and saved through the library, converted by soffice in a separate process,
// and judged by what comes out. CSV output shows calculated values, which csvRows splits into
// fields; .xlsx output shows structures such as comments, validations and breaks, which are
// searched for as XML text. CSV rows are indexed from 0, so sheet row n is rows[n - 1]. Every test
// works in its own temporary folder and is skipped where soffice is absent.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        // A quote only switches the state and is not kept, so a comma between quotes stays in its
        // field: "a,b",c gives a,b and c.
        for (char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted) {
                fields.push_back(field);
                field.clear();
            } else
                field += c;
        }
        // The last field has no comma after it. An empty line still yields one empty field, so
        // column 0 exists in each row.
        fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// Converts the first sheet of `file` to CSV with LibreOffice headless (own profile folder).
std::string toCsv(const xlstest::TempDir& dir, const std::filesystem::path& file) {
    auto out = dir / "csv";
    std::filesystem::create_directory(out);
    auto r =
        xlstest::run("/usr/bin/python3 " TESTKIT_DIR "/soffice.py " + (dir / "profile").string() +
                     " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " +
                     xlstest::quote(out.string()) + " " + xlstest::quote(file.string()));
    auto csv = out / (file.stem().string() + ".csv");
    EXPECT_TRUE(std::filesystem::exists(csv)) << "LibreOffice did not load the file: " << r.output;
    return xlstest::readFile(csv);
}

class LibreOffice : public testing::TestWithParam<const char*> {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests need no check of
    // their own.
    void SetUp() override {
        if (xlstest::run("command -v soffice").status != 0)
            GTEST_SKIP() << "no LibreOffice";
    }
    xlstest::TempDir dir;
};

class LibreOfficeFill : public LibreOffice {
protected:
    // The list filled by copies made at once, or by fillRows (an .xlsx keeps them unmade until
    // it writes them out); LibreOffice's recalculated totals and texts checked.
    void expectRecalculatedTotals(bool fillRows);
};

void LibreOfficeFill::expectRecalculatedTotals(bool fillRows) {
    auto book = xls::Workbook::open(xlstest::fixture(GetParam()));
    xls::Sheet& s = book->sheet(1);
    const int records = 1000;
    double area = 0, value = 0, product = 0;
    const auto write = [](xls::Sheet& sheet, int r, int i) {
        const double a = (i % 1700) / 100.0, v = 10.0 + i; // amounts with cents
        sheet.setNumber(r, 1, i + 1);
        sheet.setText(r, 2, "Proprietar " + std::to_string(i + 1));
        sheet.setNumber(r, 3, a);
        sheet.setNumber(r, 4, v);
        sheet.setEmpty(r, 7);
    };
    for (int i = 0; i < records; ++i) {
        const double a = (i % 1700) / 100.0, v = 10.0 + i;
        area += a;
        value += v;
        product += a * v;
    }
    if (fillRows) {
        s.fillRows(3, records, write);
    } else {
        s.insertRowCopies(3, 3, 3, records);
        for (int i = 0; i < records; ++i)
            write(s, 3 + i, i);
        s.deleteRows(3 + records, 1); // the marker row
    }
    const auto result = dir / ("Rap0" + std::filesystem::path(GetParam()).extension().string());
    book->save(result);
    auto rows = csvRows(toCsv(dir, result));
    ASSERT_GT(rows.size(), static_cast<std::size_t>(3 + records));
    const auto& total = rows[static_cast<std::size_t>(2 + records)];
    ASSERT_GE(total.size(), 5u);
    EXPECT_EQ(total[0], "Total");
    EXPECT_NEAR(std::stod(total[2]), area, 1e-6);
    EXPECT_NEAR(std::stod(total[3]), value, 1e-6);
    EXPECT_NEAR(std::stod(total[4]), product, 1e-3);
    EXPECT_EQ(rows[2][1], "Proprietar 1");
    EXPECT_EQ(rows[static_cast<std::size_t>(1 + records)][1],
              "Proprietar " + std::to_string(records));
    // the row under the total: "$C$4*2" followed the total row
    EXPECT_NEAR(std::stod(rows[static_cast<std::size_t>(5 + records)][2]), 2 * area, 1e-6);
    EXPECT_EQ(rows[static_cast<std::size_t>(4 + records)][0], "Semnătura: ăâîșț ĂÂÎȘȚ");
}

TEST_P(LibreOfficeFill, recalculatedTotalsCoverExactlyTheFilledRows) {
    expectRecalculatedTotals(false);
}

TEST_P(LibreOfficeFill, aListFilledInOneCallGivesTheSameTotals) {
    expectRecalculatedTotals(true);
}

INSTANTIATE_TEST_SUITE_P(Models, LibreOfficeFill,
                         testing::Values("model.xls", "model_lo.xls", "model.xlsx"),
                         xlstest::modelName);

// TEST_F runs this once, outside the list of models, so it must not call GetParam.
TEST_F(LibreOffice, movedArrayFormulaStillComputes) {
    auto book = xls::Workbook::open(xlstest::fixture("array.xls"));
    // Two copies of row 3 go in above row 1, which moves the array and its source down by two
    // rows.
    book->sheet(1).insertRowCopies(3, 3, 1, 2);
    book->sheet(1).setNumber(4, 1, 10); // A2 of the array's source range, now A4
    book->save(dir / "array.xls");
    auto rows = csvRows(toCsv(dir, dir / "array.xls"));
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[2][1], "2");
    // 20 is twice the 10 written to A4, so the array was calculated from its moved source and not
    // shown from a stored result.
    EXPECT_EQ(rows[3][1], "20");
    EXPECT_EQ(rows[4][1], "22");
}

} // namespace

namespace {

// LibreOffice's reading of an .xls we wrote, as a part of the .xlsx it converts it to.
std::string partSeenByLibreOffice(const xlstest::TempDir& dir, const std::filesystem::path& xls,
                                  const std::string& part) {
    auto out = dir / "xlsx";
    std::filesystem::create_directory(out);
    xlstest::run("/usr/bin/python3 " TESTKIT_DIR "/soffice.py " + (dir / "profile").string() +
                 " --convert-to xlsx --outdir " + xlstest::quote(out.string()) + " " +
                 xlstest::quote(xls.string()));
    auto xlsx = out / (xls.stem().string() + ".xlsx");
    auto r = xlstest::run("/usr/bin/python3 -c 'import sys, zipfile; sys.stdout.write(zipfile."
                          "ZipFile(sys.argv[1]).read(sys.argv[2]).decode())' " +
                          xlstest::quote(xlsx.string()) + " " + xlstest::quote(part));
    EXPECT_EQ(r.status, 0) << "LibreOffice did not load " << xls << ": " << r.output;
    return r.output;
}

std::string sheetSeenByLibreOffice(const xlstest::TempDir& dir, const std::filesystem::path& xls) {
    return partSeenByLibreOffice(dir, xls, "xl/worksheets/sheet1.xml");
}

// The cells a comment box spans in a VML drawing: left column, top row, right column, bottom row.
// The pixel offsets between them depend on the fonts LibreOffice measures with: left out.
std::vector<int> anchorCells(const std::string& vml) {
    const auto start = vml.find("<x:Anchor>");
    // When the opening tag is missing, this search starts at npos and finds nothing either.
    const auto end = vml.find("</x:Anchor>", start);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    // 10 is the length of the opening tag.
    std::istringstream in(vml.substr(start + 10, end - start - 10));
    std::vector<int> cells;
    int value = 0;
    // The eight numbers alternate between a cell index and an offset, so the even positions are
    // kept: 1, 15, 3, 2, 2, 30, 4, 5 gives 1, 3, 2, 4. Fewer numbers give a shorter list, which
    // fails the comparison.
    for (int i = 0; i < 8 && in >> value; ++i) {
        if (i % 2 == 0)
            cells.push_back(value);
        in.ignore(1, ',');
    }
    return cells;
}

TEST(LibreOfficeRanges, commentsMoveWithTheirCellAndBox) {
    if (xlstest::run("command -v soffice").status != 0)
        GTEST_SKIP() << "no LibreOffice";
    xlstest::TempDir dir;
    auto book = xls::Workbook::open(xlstest::fixture("note.xls"));
    book->sheet(1).insertRowCopies(1, 1, 1, 3); // three rows above everything
    book->save(dir / "moved.xls");
    std::string comments = partSeenByLibreOffice(dir, dir / "moved.xls", "xl/comments1.xml");
    EXPECT_NE(comments.find("ref=\"A7\""), std::string::npos) << comments;
    // the comment box was drawn over rows 1..2; it moved with them
    std::string vml = partSeenByLibreOffice(dir, dir / "moved.xls", "xl/drawings/vmlDrawing1.vml");
    // Anchors count rows from 0: rows 1 and 2 were 0 and 1, and three inserted rows make them 3
    // and 4.
    EXPECT_EQ(anchorCells(vml), (std::vector<int>{1, 3, 2, 4})) << vml;
}

TEST(LibreOfficeRanges, conditionalFormatsValidationsAndBreaksMoveWithRows) {
    if (xlstest::run("command -v soffice").status != 0)
        GTEST_SKIP() << "no LibreOffice";
    xlstest::TempDir dir;
    auto book = xls::Workbook::open(xlstest::fixture("ranges.xls"));
    // Row 5 lies inside both ranges, so their ends move from row 10 to 13 while their starts stay
    // at 2.
    book->sheet(1).insertRowCopies(5, 5, 5, 3);
    book->save(dir / "moved.xls");
    std::string sheet = sheetSeenByLibreOffice(dir, dir / "moved.xls");
    EXPECT_NE(sheet.find("sqref=\"A2:A13\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("sqref=\"C2:C13\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<brk id=\"9\""), std::string::npos) << sheet;

    // Start again from the fixture, because the first book already has the inserted rows.
    auto again = xls::Workbook::open(xlstest::fixture("ranges.xls"));
    // Rows 2 to 10 are the full extent of both ranges, so the entries have to disappear instead of
    // staying with nothing to cover.
    again->sheet(1).deleteRows(2, 9);
    again->save(dir / "deleted.xls");
    sheet = sheetSeenByLibreOffice(dir, dir / "deleted.xls");
    EXPECT_EQ(sheet.find("conditionalFormatting"), std::string::npos) << sheet;
    // The trailing space keeps the search from matching the enclosing dataValidations element.
    EXPECT_EQ(sheet.find("dataValidation "), std::string::npos) << sheet;
    EXPECT_EQ(sheet.find("<brk "), std::string::npos) << sheet;
}

} // namespace
