// Reference moves in formula text (.xlsx) and in BIFF8 tokens (.xls), case by case.

#include "xls/formula.h"
#include "xls/xlsxformula.h"

#include <gtest/gtest.h>

namespace {

// Each case is one edit: `remove` picks deletion over insertion of `count` rows, starting at row
// `at`. GoogleTest finds `PrintTo` through the argument's type, so a failing case prints its name
// instead of raw bytes.
struct TextCase {
    const char* name;
    const char* before;
    bool remove;
    int at, count; // 0-based rows
    const char* after;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

// With `at` 4 and `count` 2, rows go in before row 5: a range end at C5 becomes C7, while one at
// C4 stays. Deleting the same rows cuts A2:A6 to A2:A4. A range covering the whole column keeps
// its end rather than being pushed off the sheet.
const TextCase kTextCases[] = {
    {"rangeAroundTheInsertionGrows", "SUM(C2:C5)", false, 4, 2, "SUM(C2:C7)"},
    {"rangeEndingAboveStays", "SUM(C2:C4)", false, 4, 2, "SUM(C2:C4)"},
    {"rangeStartingAtTheInsertionMoves", "SUM(C5:C6)", false, 4, 2, "SUM(C7:C8)"},
    {"absoluteAndRelativeMoveAlike", "$A$5+A$6+$B7", false, 4, 1, "$A$6+A$7+$B8"},
    {"stringsAreNotReferences", "\"A5\"&A5&\"x\"\"A9\"", false, 4, 1, "\"A5\"&A6&\"x\"\"A9\""},
    {"functionNamesAreNotReferences", "LOG10(A5)+ATAN2(1,2)", false, 0, 3, "LOG10(A8)+ATAN2(1,2)"},
    {"otherSheetsStay", "Date!A5+'Foaie 2'!B6+Lista!A5", false, 0, 1,
     "Date!A5+'Foaie 2'!B6+Lista!A6"},
    {"quotedOwnSheetMoves", "'Lista'!A5", false, 0, 1, "'Lista'!A6"},
    {"wholeColumnStays", "SUM(A1:A1048576)", false, 3, 2, "SUM(A1:A1048576)"},
    {"structuredReferenceStays", "SUM(T[A5])+A5", false, 0, 1, "SUM(T[A5])+A6"},
    {"deletedCellBecomesRef", "A5+A7", true, 4, 2, "#REF!+A5"},
    {"deletedRangeShrinks", "SUM(A2:A6)", true, 4, 2, "SUM(A2:A4)"},
    {"wholyDeletedRangeIsRef", "SUM(A5:A6)", true, 4, 2, "SUM(#REF!)"},
    {"pushedPastTheLastRowIsRef", "A1048576", false, 0, 1, "#REF!"},
};

class FormulaText : public testing::TestWithParam<TextCase> {};

TEST_P(FormulaText, movesReferencesOfTheEditedSheet) {
    const TextCase& t = GetParam();
    xls::formula::Edit edit{false, t.remove, t.at, t.count};
    xls::xlsxformula::Change change;
    // `change` holds only a pointer, so `edit` must live until `rewrite` returns.
    change.edit = &edit;
    // An empty name stands for a reference without a sheet prefix, which belongs to the edited
    // sheet. 'Lista'!A5 moves only if its name is passed without quotes.
    change.applies = [](std::string_view sheet) { return sheet.empty() || sheet == "Lista"; };
    EXPECT_EQ(xls::xlsxformula::rewrite(t.before, change), t.after);
}

// The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FormulaText, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& p) { return p.param.name; });

TEST(FormulaText, copiesMoveOnlyRelativeParts) {
    xls::xlsxformula::Change change;
    // No edit is set here, just an offset: A1 goes to B4, A$1 to B$1 and $A1 to $A4.
    change.rows = 3;
    change.columns = 1;
    EXPECT_EQ(xls::xlsxformula::rewrite("A1+$A$1+A$1+$A1+SUM(B2:$C$3)", change),
              "B4+$A$1+B$1+$A4+SUM(C5:$C$3)");
    // One row up leaves A1 no row to land on, hence #REF!, while B2 becomes B1.
    change.rows = -1;
    change.columns = 0;
    EXPECT_EQ(xls::xlsxformula::rewrite("A1+B2", change), "#REF!+B1");
}

// BIFF8 tokens: Ref (0x24) and Area (0x25) with relative rows and columns.
std::string ref(int row, int col) {
    std::string t(5, '\0');
    t[0] = 0x24;
    // The row is 0-based, low byte first: `ref(4, 0)` is A5.
    t[1] = static_cast<char>(row & 0xFF);
    t[2] = static_cast<char>(row >> 8);
    t[3] = static_cast<char>(col);
    t[4] = static_cast<char>(0xC0);
    return t;
}

std::string area(int r1, int r2, int col) {
    std::string t(9, '\0');
    t[0] = 0x25;
    t[1] = static_cast<char>(r1 & 0xFF);
    t[2] = static_cast<char>(r1 >> 8);
    t[3] = static_cast<char>(r2 & 0xFF);
    t[4] = static_cast<char>(r2 >> 8);
    t[5] = static_cast<char>(col);
    t[6] = static_cast<char>(0xC0);
    t[7] = static_cast<char>(col);
    t[8] = static_cast<char>(0xC0);
    return t;
}

TEST(FormulaTokens, editsKeepEveryTokenLength) {
    const std::string add(1, '\x03');
    // `before` is a std::string because the tokens contain zero bytes, which would end a C string
    // early.
    struct Case {
        std::string before;
        bool remove;
        int at, count;
        const char* after;
    };
    const Case cases[] = {
        {area(1, 4, 2), false, 4, 3, "C2:C8"},
        {area(1, 3, 2), false, 4, 3, "C2:C4"},
        {ref(4, 0) + ref(3, 1) + add, false, 4, 1, "A6+B4"},
        {area(0, 65535, 0), false, 2, 5, "A1:A65536"},
        {ref(65535, 0), false, 0, 1, "#REF!"},
        {ref(4, 0) + ref(6, 0) + add, true, 4, 2, "#REF!+A5"},
        {area(1, 5, 0), true, 4, 2, "A2:A4"},
        {area(4, 5, 0), true, 4, 2, "#REF!"},
    };
    for (const auto& c : cases) {
        // `applyEdit` changes its argument in place; the copy keeps the original for the size
        // check and the failure message.
        std::string rgce = c.before;
        xls::formula::applyEdit(rgce, xls::formula::Edit{false, c.remove, c.at, c.count},
                                xls::formula::Scope{true, {}});
        EXPECT_EQ(rgce.size(), c.before.size());
        EXPECT_EQ(xls::formula::render(rgce), c.after) << xls::formula::render(c.before);
    }
}

TEST(FormulaTokens, unknownTokensAreLeftAlone) {
    std::string rgce = ref(4, 0) + std::string("\x18\x01\x02", 3);
    EXPECT_FALSE(xls::formula::isWellFormed(rgce));
    EXPECT_TRUE(xls::formula::summarize(rgce).extras);
    // One unknown token makes the whole text "?", even though A5 before it is readable.
    EXPECT_EQ(xls::formula::render(rgce), "?");
}

} // namespace
