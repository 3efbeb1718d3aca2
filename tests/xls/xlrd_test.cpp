// Every workbook the library writes must open in xlrd (formatting_info=True), an independent
// reader that is strict on compound-file chains and sheet offsets, and keep the model's formats.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

std::vector<std::string> xlrdFacts(const std::filesystem::path& file, int rows = 1000000) {
    auto r = xlstest::run("/usr/bin/python3 " +
                          xlstest::quote(xlstest::fixture("xlrd_dump.py").string()) + " " +
                          xlstest::quote(file.string()) + " " + std::to_string(rows));
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> lines;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The facts of one kind ("value" or "format") about one row of "Lista", without the row number.
std::vector<std::string> rowFacts(const std::vector<std::string>& facts, const std::string& kind,
                                  int row) {
    std::vector<std::string> out;
    // The space at the end matters: without it row 1 would also match rows 10 to 19.
    std::string prefix = kind + " Lista " + std::to_string(row) + " ";
    for (const auto& f : facts)
        if (f.rfind(prefix, 0) == 0)
            out.push_back(f.substr(prefix.size()));
    return out;
}

bool contains(const std::vector<std::string>& facts, const std::string& fact) {
    return std::find(facts.begin(), facts.end(), fact) != facts.end();
}

class Xlrd : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!xlstest::haveXlrd())
            GTEST_SKIP() << "/usr/bin/python3 has no xlrd";
    }
    xlstest::TempDir dir;
};

// The facts of one kind or all others.
std::vector<std::string> factsOf(const std::vector<std::string>& facts, const std::string& kind,
                                 bool same) {
    std::vector<std::string> out;
    for (const auto& f : facts)
        if ((f.rfind(kind + " ", 0) == 0) == same)
            out.push_back(f);
    return out;
}

TEST_P(Xlrd, untouchedSaveKeepsEveryFactAndCarriesTheFormulasResults) {
    auto book = xls::Workbook::open(xlstest::fixture(GetParam()));
    book->save(dir / "out.xls");
    const auto after = xlrdFacts(dir / "out.xls");
    EXPECT_EQ(factsOf(after, "value", false),
              factsOf(xlrdFacts(xlstest::fixture(GetParam())), "value", false));
    // Every value as LibreOffice calculated it when it saved the same workbook (xlwt's copy
    // carries no results), but for the two formulas naming another sheet: those are left to the
    // spreadsheet application, with no stale result.
    auto calculated = factsOf(xlrdFacts(xlstest::fixture("model_lo.xls")), "value", true);
    for (std::string& f : calculated)
        if (f.rfind("value Date 0 3 ", 0) == 0 || f.rfind("value Date 1 3 ", 0) == 0)
            f = f.substr(0, 15) + "1 ''";
    EXPECT_EQ(factsOf(after, "value", true), calculated);
}

TEST_P(Xlrd, filledListKeepsFormatsMergesAndWidths) {
    const auto model = xlstest::fixture(GetParam());
    auto book = xls::Workbook::open(model);
    xls::Sheet& s = book->sheet(1);
    s.insertRowCopies(3, 3, 3, 40);
    for (int r = 3; r < 43; ++r) {
        s.setNumber(r, 1, r - 2);
        s.setText(r, 2, "Ionescu Ștefan " + std::to_string(r));
        s.setNumber(r, 3, 1.5);
        s.setNumber(r, 4, 100);
    }
    s.deleteRows(43, 1);
    book->save(dir / "out.xls");
    auto before = xlrdFacts(model);
    auto after = xlrdFacts(dir / "out.xls");
    for (const char* kind : {"value", "format"}) {
        // header rows unchanged
        EXPECT_EQ(rowFacts(after, kind, 0), rowFacts(before, kind, 0));
        EXPECT_EQ(rowFacts(after, kind, 1), rowFacts(before, kind, 1));
        // the total row and the rows below it moved down by 39
        for (int r : {3, 5, 6, 7})
            if (std::string(kind) != "value" || r == 5) {
                EXPECT_EQ(rowFacts(after, kind, r + 39), rowFacts(before, kind, r)) << "row " << r;
            }
    }
    // each data row has the marker row's formats and height
    for (int r = 2; r < 42; r += 13) {
        EXPECT_EQ(rowFacts(after, "format", r), rowFacts(before, "format", 2)) << "row " << r;
        EXPECT_TRUE(contains(after, "height Lista " + std::to_string(r) + " 400"));
    }
    // The totals carry the sums of the 40 rows (1.5, 100 and their product each); the formula
    // below them its double of the first.
    EXPECT_EQ(rowFacts(after, "value", 42),
              (std::vector<std::string>{"0 1 'Total'", "1 6 ''", "2 2 60.0", "3 2 4000.0",
                                        "4 2 6000.0", "5 0 ''", "6 0 ''"}));
    EXPECT_TRUE(contains(after, "value Lista 45 2 2 120.0"));
    EXPECT_TRUE(contains(after, "value Lista 12 4 2 150.0"));
    EXPECT_TRUE(contains(after, "value Lista 12 1 1 'Ionescu Ștefan 13'"))
        << testing::PrintToString(rowFacts(after, "value", 12));
    EXPECT_TRUE(contains(after, "merge Lista 0 1 0 5"));
    EXPECT_TRUE(contains(after, "merge Lista 45 47 0 2"));
    for (const auto& f : before) {
        if (f.rfind("width ", 0) == 0) {
            EXPECT_TRUE(contains(after, f)) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, Xlrd, testing::Values("model.xls", "model_lo.xls"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             // File names hold a dot, which a test name may not, so each is mapped
                             // to a word.
                             return std::string(p.param).find("_lo") != std::string::npos
                                        ? "savedByLibreOffice"
                                        : "writtenByXlwt";
                         });

} // namespace
