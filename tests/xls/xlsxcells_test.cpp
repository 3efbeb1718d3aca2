// The compact form .xlsx cells are kept in gives back every style and type attribute as it was
// spelled, common or not, and the values that go with them.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

namespace {

// A one-sheet package made by Python's zipfile: cells with plain, padded and huge style numbers
// and with known, unusual and absent types.
std::filesystem::path makeBook(const xlstest::TempDir& dir) {
    const auto path = dir / "cells.xlsx";
    // The cells mix awkward spellings with plain ones: 007 means 7 but must not be written back as
    // 7, 4294967295 is the largest unsigned 32-bit number, and t="n" states the type that is
    // assumed when t is absent.
    const std::string script = R"(
import sys, zipfile
ns = 'http://schemas.openxmlformats.org/'
sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="' + ns +
         'spreadsheetml/2006/main"><sheetData><row r="1">'
         '<c r="A1" s="7"><v>1.5</v></c><c r="B1" s="007"><v>2</v></c>'
         '<c r="C1" s="4294967295" t="n"><v>3</v></c><c r="D1" t="b"><v>1</v></c>'
         '<c r="E1" t="d"><v>2020-01-02</v></c><c r="F1" t="inlineStr"><is><t>ab</t></is></c>'
         '<c r="G1" t="str"><v>x</v></c><c r="H1" t="e"><v>#N/A</v></c></row></sheetData>'
         '</worksheet>')
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="' + ns +
               'package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-'
               'officedocument.spreadsheetml.sheet.main+xml"/></Types>')
    z.writestr('xl/workbook.xml', '<?xml version="1.0"?><workbook xmlns="' + ns +
               'spreadsheetml/2006/main" xmlns:r="' + ns + 'officeDocument/2006/relationships">'
               '<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<?xml version="1.0"?><Relationships xmlns="' + ns +
               'package/2006/relationships"><Relationship Id="rId1" Type="' + ns +
               'officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
               '</Relationships>')
    z.writestr('xl/worksheets/sheet1.xml', sheet)
)";
    // The script is full of single quotes, so it goes through quote; the path after it becomes
    // sys.argv[1].
    auto r = xlstest::run("/usr/bin/python3 -c " + xlstest::quote(script) + " " +
                          xlstest::quote(path.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    return path;
}

// Reads the sheet part back as raw XML, past the library's own reader, so the test sees the exact
// spelling that was saved. If Python fails, its error text is returned and the searches in it fail
// too.
std::string sheetXml(const std::filesystem::path& book) {
    auto r = xlstest::run("/usr/bin/python3 -c 'import sys, zipfile; sys.stdout.write(zipfile."
                          "ZipFile(sys.argv[1]).read(\"xl/worksheets/sheet1.xml\").decode())' " +
                          xlstest::quote(book.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

TEST(XlsxCells, styleAndTypeSpellingsSurviveASave) {
    xlstest::TempDir dir;
    auto book = xls::Workbook::open(makeBook(dir));
    xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(s.cell(1, 1).format, 7);
    // A1 and B1 read as the same number although one is spelled 7 and the other 007; the
    // difference shows only in the saved XML.
    EXPECT_EQ(s.cell(1, 2).format, 7);
    EXPECT_EQ(s.cell(1, 4).kind, xls::CellKind::Boolean);
    EXPECT_EQ(s.cell(1, 6).text, "ab");
    EXPECT_EQ(s.cell(1, 7).text, "x");
    EXPECT_EQ(s.cell(1, 8).kind, xls::CellKind::Error);
    s.setText(1, 4, "now text"); // a cell that changes type keeps its place among the others
    // F1 goes from inline text to a number, so its t attribute has to go: a cell without t is read
    // as a number.
    s.setNumber(1, 6, 9);
    book->save(dir / "out.xlsx");

    const std::string xml = sheetXml(dir / "out.xlsx");
    // Each cell is searched for on its own, starting at its opening tag, so a changed or dropped
    // attribute fails. D1 and F1 must show their new types, the other six the spelling they came
    // with. The piece for E1 stops before the closing tag.
    for (const char* kept :
         {R"(<c r="A1" s="7"><v>1.5</v></c>)", R"(<c r="B1" s="007"><v>2</v></c>)",
          R"(<c r="C1" s="4294967295" t="n"><v>3</v></c>)", R"(<c r="E1" t="d"><v>2020-01-02</v>)",
          R"(<c r="G1" t="str"><v>x</v></c>)", R"(<c r="H1" t="e"><v>#N/A</v></c>)",
          R"(<c r="D1" t="inlineStr"><is><t xml:space="preserve">now text</t></is></c>)",
          R"(<c r="F1"><v>9</v></c>)"})
        EXPECT_NE(xml.find(kept), std::string::npos) << kept << "\nin " << xml;
}

} // namespace
