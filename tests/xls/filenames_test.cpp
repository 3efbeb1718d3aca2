// Workbooks under names with Romanian letters, as results of reports are named: saved under
// exactly that name, opened again, and refused with the name in the message when saved over.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The name as UTF-8 bytes (GoogleTest of Debian cannot print a std::u8string).
std::string utf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

TEST(FileNames, aRomanianNameIsSavedOpenedAndNotReplaced) {
    xlstest::TempDir dir;
    const std::filesystem::path name = dir.path() / u8"Situația plăților în 2024.xls";
    auto book = xls::Workbook::open(xlstest::fixture("model.xls"));
    book->sheet(1).setText(3, 2, "Ștefan Țurcanu");
    book->save(name);

    const std::vector<std::filesystem::path> found{std::filesystem::directory_iterator(dir.path()),
                                                   {}};
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(utf8(found[0].filename()), utf8(name.filename()));
    EXPECT_EQ(xls::Workbook::open(name)->sheet(1).cell(3, 2).text, "Ștefan Țurcanu");

    book->sheet(1).setText(3, 2, "alt nume");
    try {
        book->save(name);
        ADD_FAILURE() << "saved over an existing file";
    } catch (const xls::XlsError& e) {
        EXPECT_NE(std::string(e.what()).find(utf8(name.filename())), std::string::npos) << e.what();
    }
    EXPECT_EQ(xls::Workbook::open(name)->sheet(1).cell(3, 2).text, "Ștefan Țurcanu");
}

} // namespace
