// The delivered models of models/ opened with our own spreadsheet engine: sheets, the marker row,
// and total ranges that start above it, so that the rows a report inserts at the marker row fall
// inside them; filling a list (copies inserted at the marker row, the marker row deleted) must
// leave every total covering exactly the data rows, also after a save and a reload.

#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::filesystem::path modelsDir = std::filesystem::path(TEST_SOURCE_DIR) / "../../models";

struct Address {
    int row = 0, column = 0;
};

int columnNumber(const std::string& letters) {
    int n = 0;
    for (char ch : letters)
        n = n * 26 + (ch - 'A' + 1);
    return n;
}

Address parse(const std::string& a1) {
    std::size_t i = 0;
    while (i < a1.size() && a1[i] >= 'A' && a1[i] <= 'Z')
        ++i;
    return {std::stoi(a1.substr(i)), columnNumber(a1.substr(0, i))};
}

struct Area {
    int firstRow, lastRow, firstColumn, lastColumn;
};

std::vector<Area> areas(const std::string& formula) {
    static const std::regex area(R"(\$?([A-Z]{1,3})\$?([0-9]+):\$?([A-Z]{1,3})\$?([0-9]+))");
    std::vector<Area> out;
    for (std::sregex_iterator it(formula.begin(), formula.end(), area), end; it != end; ++it) {
        const std::smatch& m = *it;
        out.push_back({std::stoi(m[2]), std::stoi(m[4]), columnNumber(m[1]), columnNumber(m[3])});
    }
    return out;
}

struct ModelCase {
    const char* file;
    std::vector<std::string> sheets;
    int listSheet;                   // 1-based
    int listRow;                     // the marker row, or the row the report copies
    bool hasDbf;                     // the list row holds "#DBF"
    std::vector<std::string> totals; // total cells whose column range ends at the list row
    friend void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.file; }
};

const std::vector<ModelCase> cases = {
    {"Lista.xls", {"Curte Conturi"}, 1, 8, true, {"H9"}},
    {"Cen1.xls", {"Centralizator1"}, 1, 5, true, {"C6", "D6", "BO6"}},
    {"TabNom.xls", {"Tabel nominal"}, 1, 6, true, {"E7"}},
    {"Expirate.xls", {"Raport"}, 1, 7, true, {"S8", "T8"}},
    {"Filtrare.xls", {"Model3"}, 1, 8, true, {"Y9", "Z9"}},
    {"Filtrare1.xls", {"Model1"}, 1, 7, true, {"I8"}},
    {"Filtrare2.xls", {"Model2"}, 1, 5, true, {}},
    {"BordPLC.xls", {"Bord_Plati"}, 1, 10, true, {"J11", "K11", "L11", "M11"}},
    {"Aviz.xls", {"Aviz", "Factura"}, 1, 0, false, {}},
    {"APIA.xls", {"APIA"}, 1, 7, true, {"M8"}},
    {"BORDEROU.xls", {"Foaie1"}, 1, 6, true, {"F7"}},
    {"BORDPLATI.xls", {"Borderou"}, 1, 7, true, {"G8", "H8"}},
    {"CENAREND.xls", {"CenArendatori"}, 1, 6, true, {"D7", "E7"}},
    {"CENBLOC.xls", {"Raport"}, 1, 8, false, {"L9", "M9", "N9"}},
    {"CENPLATI.xls", {"Situatie_Plati"}, 1, 7, true, {"G8", "H8", "I8", "J8"}},
    {"CHECKSUP.xls", {"Raport"}, 1, 5, true, {"H6", "I6", "J6"}},
    {"D112.xls", {"Sheet1"}, 1, 2, true, {}},
    {"DETCON.xls", {"Parcele"}, 1, 6, true, {"I7"}},
    {"SITPLATI.xls", {"Raport"}, 1, 8, true, {"J9", "K9", "L9"}},
    {"STATISTICA.xlsx", {"Cap1-Pret teren agricol", "Cap2-Arenda"}, 2, 7, true, {}},
};

std::optional<int> lastDbfRow(const xls::Sheet& sheet) {
    std::optional<int> row;
    for (int r = 1; r <= sheet.lastRow(); ++r)
        for (int c = 1; c <= sheet.lastColumn(); ++c)
            if (sheet.cell(r, c).toText() == "#DBF")
                row = r;
    return row;
}

// The area of the total's own column that ends at `endRow`, if any.
std::optional<Area> columnArea(const xls::Sheet& sheet, Address total, int endRow) {
    for (const Area& a : areas(sheet.formula(total.row, total.column)))
        if (a.firstColumn == total.column && a.lastColumn == total.column && a.lastRow == endRow)
            return a;
    return std::nullopt;
}

class DeliveredModel : public testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override { book = xls::Workbook::open(modelsDir / GetParam().file); }
    std::unique_ptr<xls::Workbook> book;
};

TEST_P(DeliveredModel, hasItsSheetsAndMarkerRow) {
    const ModelCase& m = GetParam();
    ASSERT_EQ(book->sheetCount(), static_cast<int>(m.sheets.size()));
    for (std::size_t i = 0; i < m.sheets.size(); ++i)
        EXPECT_EQ(book->sheetName(static_cast<int>(i) + 1), m.sheets[i]);
    const xls::Sheet& sheet = book->sheet(m.listSheet);
    if (m.hasDbf)
        EXPECT_EQ(lastDbfRow(sheet), m.listRow);
    else
        EXPECT_EQ(lastDbfRow(sheet), std::nullopt);
}

TEST_P(DeliveredModel, everyTotalRangeStartsAboveTheListRow) {
    const ModelCase& m = GetParam();
    const xls::Sheet& sheet = book->sheet(m.listSheet);
    for (const std::string& cell : m.totals) {
        Address total = parse(cell);
        std::optional<Area> a = columnArea(sheet, total, m.listRow);
        ASSERT_TRUE(a) << cell << ": " << sheet.formula(total.row, total.column);
        EXPECT_LT(a->firstRow, m.listRow) << cell;
    }
    // No formula below the list row may hold a range that starts at the list row: it would not
    // grow with the inserted rows.
    for (int r = m.listRow + 1; r <= sheet.lastRow(); ++r)
        for (int c = 1; c <= sheet.lastColumn(); ++c)
            for (const Area& a : areas(sheet.formula(r, c)))
                EXPECT_FALSE(a.firstRow == m.listRow && a.lastRow >= m.listRow)
                    << "row " << r << " column " << c << ": " << sheet.formula(r, c);
}

class FilledModel : public DeliveredModel {};

TEST_P(FilledModel, fillingAListGrowsEveryTotalOverExactlyTheDataRows) {
    const ModelCase& m = GetParam();
    constexpr int records = 3;
    xls::Sheet& sheet = book->sheet(m.listSheet);
    std::vector<int> firstRows;
    for (const std::string& cell : m.totals)
        firstRows.push_back(columnArea(sheet, parse(cell), m.listRow).value().firstRow);

    // What the engine does: copies of the marker row inserted at it, then the marker row (now
    // below the copies) deleted.
    sheet.insertRowCopies(m.listRow, m.listRow, m.listRow, records);
    sheet.deleteRows(m.listRow + records, 1);
    std::unique_ptr<xls::Workbook> reloaded = xls::Workbook::fromBytes(book->toBytes(), m.file);

    for (xls::Workbook* b : {book.get(), reloaded.get()}) {
        const xls::Sheet& filled = b->sheet(m.listSheet);
        for (std::size_t i = 0; i < m.totals.size(); ++i) {
            Address total = parse(m.totals[i]);
            total.row += records - 1;
            std::optional<Area> a = columnArea(filled, total, m.listRow + records - 1);
            ASSERT_TRUE(a) << m.totals[i] << " moved to row " << total.row << ": "
                           << filled.formula(total.row, total.column);
            EXPECT_EQ(a->firstRow, firstRows[i]) << m.totals[i];
        }
    }
}

std::string caseName(const testing::TestParamInfo<ModelCase>& param) {
    std::string name = param.param.file;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

std::vector<ModelCase> casesWithTotals() {
    std::vector<ModelCase> out;
    for (const ModelCase& m : cases)
        if (!m.totals.empty())
            out.push_back(m);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Models, DeliveredModel, testing::ValuesIn(cases), caseName);
INSTANTIATE_TEST_SUITE_P(Models, FilledModel, testing::ValuesIn(casesWithTotals()), caseName);

} // namespace
