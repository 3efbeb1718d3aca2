#pragma once
// Reference rewriting in the A1 text of .xlsx formulas ("SUM(B2:B9)*$C$1+'Foaie 2'!A3").
//
// The scanner skips string literals ("..", with "" inside), structured references ([..]) and
// quoted sheet names; a name followed by "(" is a function, not a reference. A cell reference is
// [$]letters[$]digits (up to XFD1048576), optionally with a sheet prefix and a ":" second cell.
// Whole-column and whole-row ranges (A:A, 1:3) are left alone.
// Examples (insert 2 rows at row index 4, i.e. before row 5):
//   "SUM(C2:C5)" -> "SUM(C2:C7)"   "C4*D5" -> "C4*D7"   "\"A5\"&A5" -> "\"A5\"&A7"
//   (delete rows 5..6)  "A5" -> "#REF!"   "SUM(A2:A6)" -> "SUM(A2:A4)"

#include "xls/formula.h"

#include <functional>
#include <string>
#include <string_view>

namespace xls::xlsxformula {

constexpr int kMaxRow = 1048575;
constexpr int kMaxColumn = 16383;

struct Change {
    // Relative parts move by these offsets (a copy); 0 for plain edits.
    int rows = 0;
    int columns = 0;
    // An insertion or deletion, applied to references whose sheet `applies` accepts ("" = the
    // formula's own sheet); with absoluteOnly only to the parts marked with $.
    const formula::Edit* edit = nullptr;
    std::function<bool(std::string_view sheet)> applies;
    bool absoluteOnly = false;
    // When set, receives the largest row index referenced after the change (-1 when none).
    int* maxRow = nullptr;
};

std::string rewrite(std::string_view text, const Change& change);
// The largest row index any cell reference of the text names (-1 when none); a row insertion or
// deletion below that row cannot change the text.
int maxRow(std::string_view text);

// Parses "B7" / "$B$7" into 0-based row and column; false when it is not a cell reference.
bool parseCell(std::string_view text, int& row, int& column);
std::string columnName(int column);
void appendColumnName(std::string& out, int column); // columnName appended to `out`
// Rewrites a space-separated list of ranges ("A1:B2 D4"), as in sqref and ref attributes;
// deleted parts drop out (the result may be empty).
std::string rewriteRanges(std::string_view ranges, const formula::Edit& edit);

} // namespace xls::xlsxformula
