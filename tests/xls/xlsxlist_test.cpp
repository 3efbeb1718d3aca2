// A list filled with fillRows into an .xlsx sheet is kept unmade and written out copy by copy; the
// file must be the one the copies made at once give (insertRowCopies, the writes, the marker row
// deleted): the same sheet part byte for byte, the same cells read back, and openpyxl reads it.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

namespace {

// Builds a small workbook with a Python script, turns its marker row into a list of records, and
// judges the saved file by its sheet XML, by the cells read back and by openpyxl. makeModel writes
// the model, fill opens it, runs one of two fill paths plus an optional edit and saves, and
// sheetPart and expectSameCells compare the results. Both paths share writeRecord, whose values
// depend on the record number alone, so the tests can recompute the expected totals. Row numbers
// follow from kMarker: record i lands in row kMarker + i and the totals in row kMarker + records.
constexpr int kMarker = 3;

// A model: a title and a constant (B1) above a header, the marker row 3 with texts, numbers and
// formulas naming their own row, the row above, an absolute cell and a merged pair, then totals.
std::filesystem::path makeModel(const xlstest::TempDir& dir) {
    // The parts are written as literal text through Python's zipfile, so the library under test
    // has no hand in its own input. The name is fixed, and a second call in the same folder
    // overwrites the model with the same content.
    const auto path = dir / "model.xlsx";
    // The results stored in the totals row are all 0, even for MAX(D2:D3), where D3 holds 10.
    // Right totals in a filled file therefore cannot be leftovers of the model. The ranges start
    // at the header row 2 and end at the marker, so rows inserted at the marker fall inside them.
    const std::string script = R"(
import sys, zipfile
ns = 'http://schemas.openxmlformats.org/'
sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="' + ns +
         'spreadsheetml/2006/main"><dimension ref="A1:I4"/><sheetData>'
         '<row r="1"><c r="A1" t="inlineStr"><is><t>Listă arendași</t></is></c>'
         '<c r="B1"><v>10</v></c></row>'
         '<row r="2" ht="15" customHeight="1"><c r="A2" t="s"><v>0</v></c><c r="H2"><v>0</v></c>'
         '</row>'
         '<row r="3" ht="20" customHeight="1"><c r="A3" s="1" t="s"><v>1</v></c>'
         '<c r="B3" s="1"><v>0</v></c><c r="C3" s="1"><f>B3*2</f><v>0</v></c>'
         '<c r="D3" s="1"><f>B3+$B$1</f><v>10</v></c>'
         '<c r="E3" s="1" t="str"><f>IF(B3&gt;5,"mare","mică")</f><v>mică</v></c>'
         '<c r="F3" s="1"/><c r="G3" s="1"/><c r="H3" s="1"><f>H2+B3</f><v>0</v></c>'
         '<c r="I3" s="1" t="s"><v>2</v></c></row>'
         '<row r="4"><c r="B4" s="1"><f>SUM(B2:B3)</f><v>0</v></c>'
         '<c r="C4" s="1"><f>SUM(C2:C3)</f><v>0</v></c>'
         '<c r="D4" s="1"><f>MAX(D2:D3)</f><v>0</v></c>'
         '<c r="E4" s="1"><f>COUNTA(E2:E3)</f><v>0</v></c>'
         '<c r="H4" s="1"><f>MAX(H2:H3)</f><v>0</v></c></row>'
         '</sheetData><mergeCells count="1"><mergeCell ref="F3:G3"/></mergeCells></worksheet>')
strings = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="' + ns +
           'spreadsheetml/2006/main"><si><t>Nume</t></si><si><t>#NUME</t></si>'
           '<si><t>ș</t></si></sst>')
styles = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="' + ns +
          'spreadsheetml/2006/main"><fonts count="1"><font/></fonts><fills count="1"><fill><patternFill patternType="none"/></fill>'
          '</fills><borders count="1"><border/></borders><cellXfs count="2"><xf/>'
          '<xf numFmtId="2"/></cellXfs></styleSheet>')
rel = ns + 'officeDocument/2006/relationships/'
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="' + ns +
               'package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/>'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
               'relationships+xml"/>'
               '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-'
               'officedocument.spreadsheetml.sheet.main+xml"/>'
               '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.'
               'openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
               '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.'
               'openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
               '<Override PartName="/xl/styles.xml" ContentType="application/vnd.'
               'openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>')
    z.writestr('_rels/.rels', '<?xml version="1.0"?><Relationships xmlns="' + ns +
               'package/2006/relationships"><Relationship Id="rId1" Type="' + rel +
               'officeDocument" Target="xl/workbook.xml"/></Relationships>')
    z.writestr('xl/workbook.xml', '<?xml version="1.0"?><workbook xmlns="' + ns +
               'spreadsheetml/2006/main" xmlns:r="' + ns + 'officeDocument/2006/relationships">'
               '<sheets><sheet name="Lista" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<?xml version="1.0"?><Relationships xmlns="' + ns +
               'package/2006/relationships"><Relationship Id="rId1" Type="' + rel +
               'worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="' + rel +
               'sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="' + rel +
               'styles" Target="styles.xml"/></Relationships>')
    z.writestr('xl/worksheets/sheet1.xml', sheet)
    z.writestr('xl/sharedStrings.xml', strings)
    z.writestr('xl/styles.xml', styles)
)";
    // The script contains newlines and both kinds of quotes, so it is quoted to reach Python as
    // one argument; the path becomes sys.argv[1].
    auto r = xlstest::run("/usr/bin/python3 -c " + xlstest::quote(script) + " " +
                          xlstest::quote(path.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    return path;
}

// Record i: a Romanian name, a number, an empty cell where the merged pair starts.
void writeRecord(xls::Sheet& s, int row, int i) {
    s.setText(row, 1, "Țăranu Ștefănel " + std::to_string(i));
    // Values run from 0.25 to 12.25, on both sides of the 5 tested by column E, so both of its
    // texts occur. Quarters are exact in binary, which lets the tests compare sums with plain
    // equality.
    s.setNumber(row, 2, i % 13 + 0.25);
    s.setEmpty(row, 6);
}

// AtOnce is the reference made with separate row edits; Unmade goes through fillRows.
enum class Way { AtOnce, Unmade };

// The model filled with `records` records one way or the other; `between` runs before saving.
std::filesystem::path fill(const xlstest::TempDir& dir, Way way, int records,
                           const std::function<void(xls::Sheet&)>& between = {}) {
    // Both ways start from a newly written model, so no state passes from one fill to the next.
    auto book = xls::Workbook::open(makeModel(dir));
    xls::Sheet& s = book->sheet(1);
    if (way == Way::AtOnce) {
        // The copies go in before the marker, which moves down and is deleted last. With 2 records
        // the copies take rows 3 and 4, the marker moves to 5 and the totals to 6; after the
        // deletion the totals stand in row 5 and sum B2:B4.
        s.insertRowCopies(kMarker, kMarker, kMarker, records);
        for (int i = 0; i < records; ++i)
            writeRecord(s, kMarker + i, i);
        s.deleteRows(kMarker + records, 1);
    } else {
        s.fillRows(kMarker, records,
                   [](xls::Sheet& sheet, int row, int i) { writeRecord(sheet, row, i); });
        // Without this check a fillRows that made its rows immediately would still pass the
        // comparisons, and the deferred path would go untested.
        EXPECT_EQ(s.unmadeRows(), records);
    }
    // A default-constructed std::function is empty and throws when called, hence the test.
    if (between)
        between(s);
    // The names differ so that both files can stand in one folder and be compared.
    const auto out = dir / (way == Way::AtOnce ? "at-once.xlsx" : "unmade.xlsx");
    book->save(out);
    return out;
}

// Returns the sheet's XML as the archive holds it, so a comparison covers the markup as well as
// the values but not the zip container around it.
std::string sheetPart(const std::filesystem::path& book) {
    auto r = xlstest::run("/usr/bin/python3 -c 'import sys, zipfile; sys.stdout.write(zipfile."
                          "ZipFile(sys.argv[1]).read(\"xl/worksheets/sheet1.xml\").decode())' " +
                          xlstest::quote(book.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// Every cell of both files read back by our reader: kind, value, format, formula.
void expectSameCells(const std::filesystem::path& a, const std::filesystem::path& b) {
    auto x = xls::Workbook::open(a), y = xls::Workbook::open(b);
    xls::Sheet &s = x->sheet(1), &t = y->sheet(1);
    // The asserts leave this function at once when the sizes differ, so the loops below never
    // compare cells beyond one sheet's end. The calling test goes on.
    ASSERT_EQ(s.lastRow(), t.lastRow());
    ASSERT_EQ(s.lastColumn(), t.lastColumn());
    EXPECT_EQ(s.mergedRanges(), t.mergedRanges());
    for (int r = 1; r <= s.lastRow(); ++r) {
        EXPECT_EQ(s.rowHeight(r), t.rowHeight(r)) << r;
        for (int c = 1; c <= s.lastColumn(); ++c) {
            const xls::Cell u = s.cell(r, c), v = t.cell(r, c);
            EXPECT_EQ(u.kind, v.kind) << r << "," << c;
            EXPECT_EQ(u.text, v.text) << r << "," << c;
            EXPECT_EQ(u.number, v.number) << r << "," << c;
            EXPECT_EQ(u.format, v.format) << r << "," << c;
            EXPECT_EQ(u.formula, v.formula) << r << "," << c;
            // The formula is also asked of the sheet by position, as a second route beside the one
            // stored in the cell.
            EXPECT_EQ(s.formula(r, c), t.formula(r, c)) << r << "," << c;
        }
    }
}

// More records than the rows written out in one piece and than the results remembered.
constexpr int kRecords = 1300;

TEST(XlsxUnmadeList, writesTheFileTheCopiesMadeAtOnceWrite) {
    // One record is the edge where the list is as long as the marker row it replaces; two is the
    // smallest list with a row that refers to another record's row.
    for (int records : {1, 2, kRecords, 9000}) { // 9000: more than one block set aside
        SCOPED_TRACE(records);
        xlstest::TempDir dir;
        const auto atOnce = fill(dir, Way::AtOnce, records);
        const auto unmade = fill(dir, Way::Unmade, records);
        EXPECT_EQ(sheetPart(atOnce), sheetPart(unmade));
        expectSameCells(atOnce, unmade);
    }
}

TEST(XlsxUnmadeList, cachedResultsAreTheListsOwn) {
    xlstest::TempDir dir;
    // The filled file is opened again, so the checks below see what was saved rather than the
    // state of the sheet that was filled.
    auto book = xls::Workbook::open(fill(dir, Way::Unmade, kRecords));
    xls::Sheet& s = book->sheet(1);
    double sum = 0;
    for (int i = 0; i < kRecords; ++i)
        sum += i % 13 + 0.25;
    // Here 3 + 1300 = 1303, and the list takes rows 3 to 1302.
    const int totals = kMarker + kRecords;
    // 1300 records are 100 rounds of 13 values, each round adding up to 78 + 3.25 = 81.25, so the
    // sum is 8125.
    EXPECT_EQ(s.cell(totals, 2).number, sum);
    EXPECT_EQ(s.cell(totals, 3).number, 2 * sum);
    // Column D adds the constant 10 in B1 to the record's number; the largest number is 12.25, so
    // the maximum is 22.25.
    EXPECT_EQ(s.cell(totals, 4).number, 12.25 + 10);
    // COUNTA starts at the header row, but E2 has no cell, so the count equals the number of
    // records.
    EXPECT_EQ(s.cell(totals, 5).number, kRecords);
    EXPECT_EQ(s.cell(totals, 8).number, sum); // the largest running total: the last
    EXPECT_EQ(s.formula(totals, 2), "SUM(B2:B" + std::to_string(totals - 1) + ")");
    // Record 7 holds 7.25, above 5; record 1 on the next line holds 1.25, below it.
    EXPECT_EQ(s.cell(kMarker + 7, 5).text, "mare");
    EXPECT_EQ(s.cell(kMarker + 1, 5).text, "mică");
    EXPECT_EQ(s.cell(kMarker + 9, 1).text, "Țăranu Ștefănel 9");
    EXPECT_EQ(s.cell(kMarker + 9, 9).text, "ș");
}

// Reads inside the list leave it unmade; a write or a row edit makes it whole first; either
// way the file is that of the copies made at once with the same edits.
TEST(XlsxUnmadeList, editsAfterTheFillGiveTheSameFile) {
    struct Case {
        const char* name;
        std::function<void(xls::Sheet&)> edit;
        // Whether unmadeRows() is still above zero after the edit, just before the save.
        bool staysUnmade;
    };
    // In "reads", record 600 holds 600 % 13 + 0.25 = 2.25. In "rows copied below", row 1400 lies
    // past the totals in row 1303, yet the edit still makes the list whole.
    const Case cases[] = {
        {"reads", [](xls::Sheet& s) { EXPECT_EQ(s.cell(kMarker + 600, 2).number, 2.25); }, true},
        {"write above", [](xls::Sheet& s) { s.setNumber(1, 2, 7); }, true},
        {"write inside", [](xls::Sheet& s) { s.setText(kMarker + 5, 1, "Ioniță"); }, false},
        {"rows deleted", [](xls::Sheet& s) { s.deleteRows(kMarker + 10, 3); }, false},
        {"rows copied below", [](xls::Sheet& s) { s.insertRowCopies(2, 2, 1400, 2); }, false},
        {"second list",
         [](xls::Sheet& s) {
             // Row 1 serves as the marker of a second list above the first; its three copies hold
             // 0, 1 and 2 in column B.
             s.fillRows(1, 3,
                        [](xls::Sheet& sheet, int row, int i) { sheet.setNumber(row, 2, i); });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, because fill uses the same file names every time.
        xlstest::TempDir dir;
        bool unmade = false;
        const auto atOnce = fill(dir, Way::AtOnce, kRecords, [&](xls::Sheet& s) {
            // Calling the case's own edit here would use fillRows in the reference file too. The
            // same list is made by hand instead: three copies before row 1, their numbers, then
            // the original row, now row 4, deleted.
            if (std::string(c.name) == "second list") {
                s.insertRowCopies(1, 1, 1, 3);
                for (int i = 0; i < 3; ++i)
                    s.setNumber(1 + i, 2, i);
                s.deleteRows(4, 1);
            } else {
                c.edit(s);
            }
        });
        const auto later = fill(dir, Way::Unmade, kRecords, [&](xls::Sheet& s) {
            c.edit(s);
            // Taken inside the callback because fill keeps the workbook to itself and saves it
            // right after.
            unmade = s.unmadeRows() > 0;
        });
        EXPECT_EQ(unmade, c.staysUnmade);
        EXPECT_EQ(sheetPart(atOnce), sheetPart(later));
        expectSameCells(atOnce, later);
    }
}

TEST(XlsxUnmadeList, openpyxlReadsTheValuesAndResults) {
    if (xlstest::run("/usr/bin/python3 -c 'import openpyxl'").status != 0)
        GTEST_SKIP() << "/usr/bin/python3 has no openpyxl";
    xlstest::TempDir dir;
    const auto file = fill(dir, Way::Unmade, kRecords);
    // The file is loaded twice: f gives the formulas, v the stored results. openpyxl does not
    // calculate, so the values printed from v must have been written into the file.
    const std::string script = R"(
import sys, openpyxl
f = openpyxl.load_workbook(sys.argv[1]).active
v = openpyxl.load_workbook(sys.argv[1], data_only=True).active
print(f.max_row, v['A12'].value, v['B12'].value, f['C12'].value, v['C12'].value, v['E10'].value)
t = f.max_row
print(f.cell(t, 2).value, '%.2f' % v.cell(t, 2).value, v.cell(t, 5).value, '%.2f' % v.cell(t, 8).value)
)";
    // Warnings are silenced because run() joins stderr to stdout and the output is compared whole.
    auto r = xlstest::run("/usr/bin/python3 -W ignore -c " + xlstest::quote(script) + " " +
                          xlstest::quote(file.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    double sum = 0;
    for (int i = 0; i < kRecords; ++i)
        sum += i % 13 + 0.25;
    char total[64];
    // Formatted with two decimals as in the script, so both sides print 8125.00.
    std::snprintf(total, sizeof total, "%.2f", sum);
    const int t = kMarker + kRecords;
    // Row 12 is record 9: 9.25, doubled to 18.5. E10 belongs to record 7, whose 7.25 gives "mare".
    EXPECT_EQ(r.output, std::to_string(t) + " Țăranu Ștefănel 9 9.25 =B12*2 18.5 mare\n=SUM(B2:B" +
                            std::to_string(t - 1) + ") " + total + " " + std::to_string(kRecords) +
                            " " + total + "\n");
}

} // namespace

namespace {

// A fill that refuses a copy, when the copy is made on saving: the save fails with the fill's
// message and leaves no file.
TEST(XlsxUnmadeList, aFillRefusedOnSavingFailsTheSaveAndLeavesNoFile) {
    xlstest::TempDir dir;
    auto book = xls::Workbook::open(makeModel(dir));
    // This call stands outside the try block: the fill itself has to succeed, though record 1500
    // cannot be written, and the error is expected from save.
    book->sheet(1).fillRows(kMarker, 2000, [](xls::Sheet& sheet, int row, int i) {
        writeRecord(sheet, row, i);
        if (i == 1500)
            sheet.setText(row, 1, std::string(40000, 'a')); // longer than a cell holds
    });
    const auto out = dir / "refused.xlsx";
    try {
        book->save(out);
        // Reached when save returns normally; without it a save that accepted the long text would
        // pass this block unnoticed.
        ADD_FAILURE() << "the save did not fail";
    } catch (const xls::XlsError& e) {
        // The message has to name the limit of 32767 characters that the 40000 exceed.
        EXPECT_NE(std::string(e.what()).find("32767"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
