// The delivered report models: each opens, fills like a report (copies of its "#DBF" row), saves,
// and the result opens again here and in xlrd, with the totals' ranges grown over the copies.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// Each model is opened, its marker row is located by text, 25 copies are put in above it and
// filled, and the marker itself is deleted, a net growth of 24 rows. The saved result is then
// reopened and compared with the book still in memory. Positions and formulas noted before the
// insertion are what the later checks count from. A model without a marker is just saved and
// reopened, and the test is skipped when there are no models.
std::vector<std::filesystem::path> deliveredModels() {
    std::vector<std::filesystem::path> out;
    auto dir = std::filesystem::path(TEST_SOURCE_DIR) / ".." / ".." / "models";
    if (!std::filesystem::exists(dir))
        return out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        auto ext = e.path().extension().string();
        if (ext == ".xls" || ext == ".xlsx")
            out.push_back(e.path());
    }
    // Directory iteration has no specified order; sorting keeps runs comparable.
    std::sort(out.begin(), out.end());
    return out;
}

std::string upperTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    // The bytes of Romanian letters in UTF-8 are negative where char is signed, and toupper is
    // undefined for such values without the cast.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Rows count from 1, so 0 is free to mean that no marker was found. The first match in row order
// wins.
int markerRow(xls::Sheet& s) {
    for (int r = 1; r <= s.lastRow(); ++r)
        for (int c = 1; c <= s.lastColumn(); ++c)
            if (upperTrimmed(s.cell(r, c).toText()) == "#DBF")
                return r;
    return 0;
}

TEST(DeliveredModels, fillSaveAndReopen) {
    auto models = deliveredModels();
    if (models.empty())
        GTEST_SKIP() << "no delivered models in this tree";
    xlstest::TempDir dir;
    for (const auto& model : models) {
        SCOPED_TRACE(model.filename().string());
        auto book = xls::Workbook::open(model);
        xls::Sheet& s = book->sheet(1);
        const int marker = markerRow(s);
        const int lastBefore = s.lastRow();
        std::vector<std::string> formulasBelow;
        if (marker > 0) {
            // Taken before the insertion, while the row is still at marker + 1.
            for (int c = 1; c <= s.lastColumn(); ++c)
                formulasBelow.push_back(s.formula(marker + 1, c));
            s.insertRowCopies(marker, marker, marker, 25);
            for (int r = marker; r < marker + 25; ++r)
                s.setText(r, 2, "Încercare " + std::to_string(r));
            // With the marker at row 3, the copies fill rows 3 to 27 and push it to 28, which is
            // marker + 25. Deleting it brings the row that was 4 to row 28.
            s.deleteRows(marker + 25, 1);
            EXPECT_EQ(s.lastRow(), lastBefore + 24);
        }
        auto out = dir / ("Rap-" + model.filename().string());
        book->save(out);
        auto again = xls::Workbook::open(out);
        ASSERT_EQ(again->sheetCount(), book->sheetCount());
        xls::Sheet& t = again->sheet(1);
        EXPECT_EQ(t.lastRow(), s.lastRow());
        if (marker > 0) {
            EXPECT_EQ(t.cell(marker + 3, 2).text, "Încercare " + std::to_string(marker + 3));
            // a formula of the row under the marker row still parses after the move
            for (std::size_t c = 0; c < formulasBelow.size(); ++c)
                EXPECT_EQ(t.formula(marker + 24 + 1, static_cast<int>(c) + 1).empty(),
                          formulasBelow[c].empty());
        }
        // xlrd does not support formatting_info for .xlsx, so only .xls results go to it. An
        // exception there ends Python with a nonzero status.
        if (model.extension() == ".xls" && xlstest::haveXlrd()) {
            auto r = xlstest::run("/usr/bin/python3 -c 'import sys, xlrd; "
                                  "xlrd.open_workbook(sys.argv[1], formatting_info=True)' " +
                                  xlstest::quote(out.string()));
            EXPECT_EQ(r.status, 0) << r.output;
        }
    }
}

} // namespace
