/*
 * Moves the cell references inside formula text and leaves everything around them as it was.
 * rewrite() scans from left to right, copies literals, brackets and names, and takes each
 * reference through parsePart(), change() and partText(): text to 0-based numbers, numbers moved,
 * numbers back to text. maxRow() and rewriteRanges() run the same scan, so a change to what counts
 * as a reference affects them too.
 */
#include "xls/xlsxformula.h"

#include <algorithm>
#include <cctype>

namespace xls::xlsxformula {

namespace {

// Bytes from 0x80 up count as name characters, so a UTF-8 name stays one token. The cast matters
// because isalnum() is undefined for negative values.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// One cell of a reference, 0-based; the flags remember the $ signs so that partText() can put them
// back.
struct Part {
    bool columnAbsolute = false, rowAbsolute = false;
    int column = 0, row = 0;
};

// Parses a cell at text[i..]; returns the length consumed or 0.
std::size_t parsePart(std::string_view t, std::size_t i, Part& p) {
    std::size_t j = i;
    p.columnAbsolute = j < t.size() && t[j] == '$';
    if (p.columnAbsolute)
        ++j;
    std::size_t letters = 0;
    int col = 0;
    // Letters form a base 26 number with A = 1: XFD is (24 * 26 + 6) * 26 + 4 = 16384, which is
    // kMaxColumn + 1. The caps on letters and digits keep both sums far from overflow.
    while (j < t.size() && std::isalpha(static_cast<unsigned char>(t[j])) && letters < 4) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(t[j])) - 'A' + 1);
        ++j;
        ++letters;
    }
    if (letters == 0 || letters > 3)
        return 0;
    p.rowAbsolute = j < t.size() && t[j] == '$';
    if (p.rowAbsolute)
        ++j;
    std::size_t digits = 0;
    long row = 0;
    while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j])) && digits < 8) {
        row = row * 10 + (t[j] - '0');
        ++j;
        ++digits;
    }
    if (digits == 0 || digits > 7 || row < 1 || row > kMaxRow + 1 || col > kMaxColumn + 1)
        return 0;
    // What follows can still show that this is no cell: "LOG10(" is a function, "A1_x" a name and
    // "A1!" a sheet prefix.
    if (j < t.size() && (isNameChar(t[j]) || t[j] == '(' || t[j] == '!'))
        return 0;
    p.column = col - 1;
    p.row = static_cast<int>(row - 1);
    return j - i;
}

std::string partText(const Part& p) {
    return (p.columnAbsolute ? "$" : "") + columnName(p.column) + (p.rowAbsolute ? "$" : "") +
           std::to_string(p.row + 1);
}

// Applies the change to one reference of one or two parts; false when it became #REF!.
bool change(Part* parts, int count, bool inScope, const Change& c) {
    for (int i = 0; i < count; ++i) {
        Part& p = parts[i];
        // Copy offsets move only the parts without $: with rows = 3, "$A2" becomes "$A5" and "A$2"
        // stays.
        if (!p.rowAbsolute)
            p.row += c.rows;
        if (!p.columnAbsolute)
            p.column += c.columns;
        if (p.row < 0 || p.row > kMaxRow || p.column < 0 || p.column > kMaxColumn)
            return false;
    }
    if (!c.edit || !inScope)
        return true;
    const formula::Edit& e = *c.edit;
    const int limit = e.columns ? kMaxColumn : kMaxRow;
    // Pointers to the one coordinate the edit touches, so rows and columns share the code below.
    int* v[2];
    bool absolute[2];
    for (int i = 0; i < count; ++i) {
        v[i] = e.columns ? &parts[i].column : &parts[i].row;
        absolute[i] = e.columns ? parts[i].columnAbsolute : parts[i].rowAbsolute;
    }
    // A range over the full extent, such as A1:A1048576 under a row edit, still means the whole
    // column and stays as written.
    if (count == 2 && *v[0] == 0 && *v[1] == limit)
        return true;
    int nv[2] = {*v[0], count == 2 ? *v[1] : 0};
    for (int i = 0; i < count; ++i) {
        if (c.absoluteOnly && !absolute[i])
            continue;
        // A deleted single cell is lost, while a range may lose one end and live on.
        if (count == 1 && formula::deletes(e, nv[i]))
            return false;
        nv[i] = formula::moveEndpoint(nv[i], e, i == 0);
        if (nv[i] > limit)
            return false;
    }
    // Ends that have crossed leave no range to refer to.
    if (count == 2 && nv[0] > nv[1])
        return false;
    for (int i = 0; i < count; ++i)
        *v[i] = nv[i];
    return true;
}

} // namespace

// Builds the letters from last to first, then appends them reversed. The - 1 is needed because no
// letter stands for zero: 27 gives B, then 27 / 26 - 1 = 0 gives A, so "AB".
void appendColumnName(std::string& out, int column) {
    char letters[8];
    int n = 0;
    int c = column;
    do {
        letters[n++] = static_cast<char>('A' + c % 26);
        c = c / 26 - 1;
    } while (c >= 0 && n < 8);
    while (n > 0)
        out += letters[--n];
}

std::string columnName(int column) {
    std::string s;
    appendColumnName(s, column);
    return s;
}

// Text left over after the cell makes this fail, as in "B7:C9"; row and column are then not
// written.
bool parseCell(std::string_view text, int& row, int& column) {
    Part p;
    if (parsePart(text, 0, p) != text.size())
        return false;
    row = p.row;
    column = p.column;
    return true;
}

std::string rewrite(std::string_view t, const Change& c) {
    if (c.maxRow)
        *c.maxRow = -1;
    std::string out;
    out.reserve(t.size() + 8);
    std::size_t i = 0;
    while (i < t.size()) {
        char ch = t[i];
        // A doubled quote is stepped over as a pair; an unclosed literal runs to the end of the
        // text.
        if (ch == '"') {
            std::size_t j = i + 1;
            while (j < t.size()) {
                if (t[j] == '"' && j + 1 < t.size() && t[j + 1] == '"')
                    j += 2;
                else if (t[j] == '"')
                    break;
                else
                    ++j;
            }
            j = std::min(j + 1, t.size());
            out.append(t.substr(i, j - i));
            i = j;
            continue;
        }
        // Brackets are counted so that nested ones, as in "Table[[#All],[Qty]]", are copied as one
        // piece.
        if (ch == '[') {
            int depth = 0;
            std::size_t j = i;
            for (; j < t.size(); ++j) {
                if (t[j] == '[')
                    ++depth;
                else if (t[j] == ']' && --depth == 0)
                    break;
            }
            j = std::min(j + 1, t.size());
            out.append(t.substr(i, j - i));
            i = j;
            continue;
        }
        // A reference may begin only where no name is under way, so the tail of a longer token is
        // not parsed as a cell.
        bool startOfToken = i == 0 || !(isNameChar(t[i - 1]) || t[i - 1] == '$');
        if (!startOfToken || !(ch == '\'' || ch == '$' || isNameChar(ch))) {
            out.push_back(ch);
            ++i;
            continue;
        }
        // An optional sheet prefix.
        std::size_t j = i;
        std::string sheet;
        std::string prefix;
        if (ch == '\'') {
            // sheet collects the name with '' reduced to one quote, for applies(); prefix keeps
            // the original spelling for the output.
            std::size_t k = i + 1;
            while (k < t.size()) {
                if (t[k] == '\'' && k + 1 < t.size() && t[k + 1] == '\'') {
                    sheet.push_back('\'');
                    k += 2;
                } else if (t[k] == '\'') {
                    break;
                } else {
                    sheet.push_back(t[k++]);
                }
            }
            if (k + 1 < t.size() && t[k] == '\'' && t[k + 1] == '!') {
                prefix = std::string(t.substr(i, k + 2 - i));
                j = k + 2;
            } else {
                out.append(t.substr(i));
                break;
            }
        } else {
            std::size_t k = i;
            while (k < t.size() && isNameChar(t[k]))
                ++k;
            if (k < t.size() && t[k] == '!' && k > i) {
                sheet = std::string(t.substr(i, k - i));
                prefix = std::string(t.substr(i, k + 1 - i));
                j = k + 1;
            }
        }
        Part parts[2];
        std::size_t n = parsePart(t, j, parts[0]);
        if (n == 0) {
            // Not a reference: copy the name (and any prefix) unchanged.
            std::size_t k = j;
            while (k < t.size() && (isNameChar(t[k]) || t[k] == '$'))
                ++k;
            if (k == i)
                k = i + 1;
            out.append(t.substr(i, k - i));
            i = k;
            continue;
        }
        std::size_t end = j + n;
        int count = 1;
        if (end < t.size() && t[end] == ':') {
            // A second part that does not parse, as in "A1:Total", leaves count at 1, and the scan
            // goes on from the colon.
            std::size_t m = parsePart(t, end + 1, parts[1]);
            if (m) {
                count = 2;
                end = end + 1 + m;
            }
        }
        bool inScope = c.applies && c.applies(sheet);
        if (change(parts, count, inScope, c)) {
            if (c.maxRow)
                *c.maxRow = std::max(*c.maxRow, std::max(parts[0].row, parts[count - 1].row));
            out += prefix + partText(parts[0]);
            if (count == 2)
                out += ":" + partText(parts[1]);
        } else {
            out += "#REF!";
        }
        i = end;
    }
    return out;
}

// Runs rewrite() with an empty change: the text is thrown away and only the row number is kept.
int maxRow(std::string_view text) {
    int result = -1;
    Change c;
    c.maxRow = &result;
    rewrite(text, c);
    return result;
}

std::string rewriteRanges(std::string_view ranges, const formula::Edit& edit) {
    std::string out;
    Change c;
    c.edit = &edit;
    c.applies = [](std::string_view) { return true; };
    std::size_t i = 0;
    while (i < ranges.size()) {
        std::size_t j = ranges.find(' ', i);
        if (j == std::string_view::npos)
            j = ranges.size();
        std::string one = rewrite(ranges.substr(i, j - i), c);
        // A deleted range comes back as exactly "#REF!" and is dropped: deleting rows 5..6 turns
        // "A5 D9" into "D7".
        if (!one.empty() && one != "#REF!") {
            if (!out.empty())
                out += ' ';
            out += one;
        }
        i = j + 1;
    }
    return out;
}

} // namespace xls::xlsxformula
