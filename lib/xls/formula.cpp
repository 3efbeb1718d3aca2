/*
 * Works directly on the token bytes of BIFF8 formulas: it moves references after row or column
 * edits, turns the relative references of shared formulas into ordinary ones, and renders a
 * formula as text. tokenSize() is the base of it all, since a token can only be found by measuring
 * those before it; forEachToken() walks that way and hands out a pointer to each token. The
 * editing functions decode a reference into pointers to its fields and rewrite these in place, so
 * a formula never changes its length. They call isWellFormed() first, because an unreadable token
 * would otherwise stop the walk with half of the formula edited.
 */
#include "xls/formula.h"

#include "xls/bytes.h"

#include <cstdio>
#include <vector>

namespace xls::formula {

namespace {

// Operand tokens exist in three classes that differ only in bits 0x20 to 0x60. Folding them
// together lets one case serve all three: 0x44 and 0x64 both become 0x24. Tokens below 0x20 have
// no class and stay as they are.
int baseOf(std::uint8_t ptg) {
    return ptg >= 0x20 ? ((ptg & 0x1F) | 0x20) : ptg;
}

// A column field shares its 16 bits with two flags: 0xC005 is column 5 with both row and column
// relative.
constexpr std::uint16_t kColumnMask = 0x3FFF;
constexpr std::uint16_t kColumnRelative = 0x4000;
constexpr std::uint16_t kRowRelative = 0x8000;

// One endpoint coordinate of a reference: the value and whether it is relative.
struct Coordinate {
    char* where; // u16 holding the row, or the column with flags
    bool column; // a column field (low 14 bits)
    bool relative;
};

int valueOf(const Coordinate& c) {
    std::uint16_t v = get16(c.where);
    return c.column ? (v & kColumnMask) : v;
}

void setValue(const Coordinate& c, int value) {
    std::uint16_t v = get16(c.where);
    // Keeps the two flag bits: 0xC005 set to column 7 becomes 0xC007.
    if (c.column)
        v = static_cast<std::uint16_t>((v & ~kColumnMask) | (value & kColumnMask));
    else
        v = static_cast<std::uint16_t>(value);
    put16(c.where, v);
}

// A reference token decoded into its row and column coordinates (1 or 2 of each).
struct RefToken {
    int base = 0;
    bool threeD = false;
    bool area = false;
    std::uint16_t ixti = 0;
    // These point into the formula string and are valid only until it is reallocated. The second
    // element stays null for a single cell.
    char* rows[2] = {nullptr, nullptr};
    char* cols[2] = {nullptr, nullptr};
};

// Returns false for whatever is not a live reference, including the error forms. Besides 0x24 and
// 0x25 it accepts the relative forms 0x2C and 0x2D, which have the same layout but can hold
// offsets; callers tell them apart by base.
bool decodeRef(char* p, RefToken& t) {
    std::uint8_t ptg = static_cast<std::uint8_t>(p[0]);
    if (ptg < 0x20)
        return false;
    t.base = baseOf(ptg);
    char* q = p + 1;
    switch (t.base) {
    case 0x24:
    case 0x2C:
        t.rows[0] = q;
        t.cols[0] = q + 2;
        return true;
    // Both rows come before both columns, not corner by corner.
    case 0x25:
    case 0x2D:
        t.area = true;
        t.rows[0] = q;
        t.rows[1] = q + 2;
        t.cols[0] = q + 4;
        t.cols[1] = q + 6;
        return true;
    // In 3-D tokens the two-byte sheet index comes first and moves the coordinates back by two.
    case 0x3A:
        t.threeD = true;
        t.ixti = get16(q);
        t.rows[0] = q + 2;
        t.cols[0] = q + 4;
        return true;
    case 0x3B:
        t.threeD = true;
        t.area = true;
        t.ixti = get16(q);
        t.rows[0] = q + 2;
        t.rows[1] = q + 4;
        t.cols[0] = q + 6;
        t.cols[1] = q + 8;
        return true;
    default:
        return false;
    }
}

void makeError(char* p, const RefToken& t) {
    // Only the first byte changes, and it keeps its class bits: 0x44 becomes 0x4A. Each error form
    // is as long as the reference it replaces, so the old coordinates may stay behind it and the
    // tokens that follow do not move.
    std::uint8_t cls = static_cast<std::uint8_t>(p[0]) & 0x60;
    int err = t.base == 0x24 ? 0x2A : t.base == 0x25 ? 0x2B : t.base == 0x3A ? 0x3C : 0x3D;
    p[0] = static_cast<char>(cls | (err & 0x1F));
}

// Ends a token's move: its Err form when `error`, else the coordinates that moved take their new
// values. True when the token changed.
bool settle(char* p, const RefToken& t, bool error, const Coordinate* at, const int* was,
            const int* moved, int count) {
    if (error) {
        makeError(p, t);
        return true;
    }
    bool changed = false;
    // Only values that differ are written, so the result tells whether the formula really changed.
    for (int i = 0; i < count; ++i) {
        if (moved[i] != was[i]) {
            setValue(at[i], moved[i]);
            changed = true;
        }
    }
    return changed;
}

// The row's flag is also stored in the column field, as a row number uses all 16 bits of its own.
bool rowRelative(const RefToken& t, int i) {
    return (get16(t.cols[i]) & kRowRelative) != 0;
}
bool columnRelative(const RefToken& t, int i) {
    return (get16(t.cols[i]) & kColumnRelative) != 0;
}

// Stops with false at the first token it cannot measure, when f has already seen the tokens before
// it. The length is taken before f runs, so f may rewrite a token but not resize it.
template <typename F>
bool forEachToken(std::string& rgce, F f) {
    std::size_t pos = 0;
    while (pos < rgce.size()) {
        std::size_t n = tokenSize(rgce, pos);
        if (n == 0)
            return false;
        f(rgce.data() + pos);
        pos += n;
    }
    return true;
}

} // namespace

// The length includes the token's first byte. 0 means unknown or cut off, and callers have to stop
// there, as they could not move on.
std::size_t tokenSize(std::string_view r, std::size_t pos) {
    if (pos >= r.size())
        return 0;
    std::uint8_t ptg = static_cast<std::uint8_t>(r[pos]);
    std::size_t n = 0;
    if (ptg < 0x20) {
        switch (ptg) {
        case 0x01:
        case 0x02:
            n = 5;
            break;
        // The count and the flag byte have to be there before the length can be computed. A string
        // of 3 characters takes 6 bytes with one byte per character and 9 with two.
        case 0x17: {
            if (pos + 3 > r.size())
                return 0;
            std::size_t cch = static_cast<unsigned char>(r[pos + 1]);
            bool high = (static_cast<unsigned char>(r[pos + 2]) & 0x01) != 0;
            n = 3 + cch * (high ? 2 : 1);
            break;
        }
        case 0x19: {
            if (pos + 4 > r.size())
                return 0;
            std::uint8_t grbit = static_cast<std::uint8_t>(r[pos + 1]);
            n = 4;
            // With this bit set, a table of count + 1 two-byte entries follows the token: a count
            // of 3 gives 4 + 2 * 4 = 12 bytes.
            if (grbit & 0x04)
                n += 2 * (std::size_t(get16(r.data() + pos + 2)) + 1);
            break;
        }
        case 0x1C:
        case 0x1D:
            n = 2;
            break;
        case 0x1E:
            n = 3;
            break;
        case 0x1F:
            n = 9;
            break;
        default:
            // The operators, parentheses and the missing argument consist of the token byte alone.
            if (ptg >= 0x03 && ptg <= 0x16)
                n = 1;
            else
                return 0;
        }
    } else {
        switch (baseOf(ptg)) {
        case 0x20:
            n = 8;
            break;
        case 0x21:
            n = 3;
            break;
        case 0x22:
            n = 4;
            break;
        case 0x23:
        case 0x24:
        case 0x2A:
        case 0x2C:
            n = 5;
            break;
        case 0x25:
        case 0x2B:
        case 0x2D:
            n = 9;
            break;
        case 0x26:
        case 0x27:
        case 0x28:
        case 0x2E:
        case 0x2F:
            n = 7;
            break;
        case 0x29:
            n = 3;
            break;
        case 0x39:
        case 0x3A:
        case 0x3C:
            n = 7;
            break;
        case 0x3B:
        case 0x3D:
            n = 11;
            break;
        default:
            return 0;
        }
    }
    // A token that runs past the end counts as unreadable, so callers can use all n bytes without
    // a further check.
    return pos + n <= r.size() ? n : 0;
}

// Checks only that the tokens can be measured to the very end, not that operators find their
// operands. An empty formula passes.
bool isWellFormed(std::string_view rgce) {
    std::size_t pos = 0;
    while (pos < rgce.size()) {
        std::size_t n = tokenSize(rgce, pos);
        if (n == 0)
            return false;
        pos += n;
    }
    return true;
}

int moveEndpoint(int v, const Edit& e, bool first) {
    if (!e.remove)
        return v >= e.at ? v + e.count : v;
    if (v >= e.at + e.count)
        return v - e.count;
    if (v >= e.at)
        return first ? e.at : e.at - 1;
    return v;
}

bool deletes(const Edit& e, int v) {
    return e.remove && v >= e.at && v < e.at + e.count;
}

bool applyEdit(std::string& rgce, const Edit& e, const Scope& scope, bool absoluteOnly) {
    bool changed = false;
    if (!isWellFormed(rgce))
        return false; // never half-edit a formula whose tokens cannot all be read
    const int limit = e.columns ? kMaxColumn : kMaxRow;
    forEachToken(rgce, [&](char* p) {
        RefToken t;
        // The relative forms are left out because their fields can be offsets, which an edit at a
        // fixed position does not apply to.
        if (!decodeRef(p, t) || t.base == 0x2C || t.base == 0x2D)
            return;
        // A 3-D reference is moved only if the callback accepts its sheet index, and stays when
        // there is no callback; the others depend on scope.local.
        if (t.threeD ? !(scope.isTarget && scope.isTarget(t.ixti)) : !scope.local)
            return;
        int parts = t.area ? 2 : 1;
        Coordinate c[2];
        for (int i = 0; i < parts; ++i) {
            bool rel = e.columns ? columnRelative(t, i) : rowRelative(t, i);
            c[i] = Coordinate{e.columns ? t.cols[i] : t.rows[i], e.columns, rel};
        }
        // In a row edit, an area from the first to the last row means whole columns. Moving its
        // end would push it past the limit and turn the reference into an error.
        if (t.area && valueOf(c[0]) == 0 && valueOf(c[1]) == limit)
            return; // whole rows / whole columns stay
        int v[2] = {valueOf(c[0]), parts == 2 ? valueOf(c[1]) : 0};
        int nv[2] = {v[0], v[1]};
        bool error = false;
        for (int i = 0; i < parts; ++i) {
            if (absoluteOnly && c[i].relative)
                continue;
            // A single cell that is deleted has nowhere to go.
            error = error || (parts == 1 && deletes(e, v[i]));
            nv[i] = moveEndpoint(v[i], e, i == 0);
            // An insertion can push a reference off the sheet, which also makes it an error.
            error = error || nv[i] > limit;
        }
        // The endpoints have crossed, as in the 5..4 case of moveEndpoint(): every row or column
        // of the area was removed.
        if (e.remove && parts == 2 && nv[0] > nv[1])
            error = true;
        // settle() has to stand before the ||. The other way round, it would no longer be called
        // once one token had changed.
        changed = settle(p, t, error, c, v, nv, parts) || changed;
    });
    return changed;
}

// Moves relative coordinates on both axes at once and leaves absolute ones, as copying a formula
// to another cell does. A coordinate that leaves the sheet makes the whole reference an error:
// relative row 2 moved by -3 would be -1.
bool shiftRelative(std::string& rgce, int rows, int columns) {
    bool changed = false;
    if (!isWellFormed(rgce))
        return false;
    forEachToken(rgce, [&](char* p) {
        RefToken t;
        if (!decodeRef(p, t) || t.base == 0x2C || t.base == 0x2D)
            return;
        const int parts = t.area ? 2 : 1;
        bool error = false;
        // row and column of each part, in that order
        Coordinate at[4];
        int was[4], moved[4];
        for (int i = 0; i < parts; ++i) {
            // Slots 0 and 1 hold row and column of the first corner, slots 2 and 3 those of the
            // second, so settle() can treat them as one list.
            at[2 * i] = Coordinate{t.rows[i], false, rowRelative(t, i)};
            at[2 * i + 1] = Coordinate{t.cols[i], true, columnRelative(t, i)};
            for (int k = 2 * i; k < 2 * i + 2; ++k) {
                was[k] = valueOf(at[k]);
                moved[k] = was[k] + (at[k].relative ? (at[k].column ? columns : rows) : 0);
                error = error || moved[k] < 0 || moved[k] > (at[k].column ? kMaxColumn : kMaxRow);
            }
        }
        changed = settle(p, t, error, at, was, moved, 2 * parts) || changed;
    });
    return changed;
}

// row and column are those of the cell that holds the formula; relative fields are offsets from
// it, absolute ones are already positions.
void resolveShared(std::string& rgce, int row, int column) {
    if (!isWellFormed(rgce))
        return;
    forEachToken(rgce, [&](char* p) {
        std::uint8_t ptg = static_cast<std::uint8_t>(p[0]);
        int base = baseOf(ptg);
        if (ptg < 0x20 || (base != 0x2C && base != 0x2D))
            return;
        int parts = base == 0x2D ? 2 : 1;
        char* rowsAt = p + 1;
        // The columns start after all the rows, at byte 3 for a cell and byte 5 for an area.
        char* colsAt = p + 1 + 2 * parts;
        for (int i = 0; i < parts; ++i) {
            std::uint16_t r = get16(rowsAt + 2 * i);
            std::uint16_t c = get16(colsAt + 2 * i);
            if (c & kRowRelative)
                r = static_cast<std::uint16_t>((row + static_cast<std::int16_t>(r)) & 0xFFFF);
            if (c & kColumnRelative) {
                // Only the low 8 bits hold the column offset, also signed. The sum wraps within
                // 256 columns: column 0 with offset -1 gives 255. The flags are kept, so the
                // reference stays relative.
                int off = static_cast<std::int8_t>(c & 0xFF);
                c = static_cast<std::uint16_t>((c & 0xC000) | ((column + off) & 0xFF));
            }
            put16(rowsAt + 2 * i, r);
            put16(colsAt + 2 * i, c);
        }
        // Turns the token into the ordinary reference of the same class and length: 0x4C becomes
        // 0x44.
        p[0] = static_cast<char>((ptg & 0x60) | (base == 0x2C ? 0x04 : 0x05));
    });
}

Summary summarize(std::string_view rgce) {
    Summary s;
    // forEachToken() needs a string it may write to, so the walk runs on a copy.
    std::string copy(rgce);
    bool known = forEachToken(copy, [&](char* p) {
        std::uint8_t ptg = static_cast<std::uint8_t>(p[0]);
        if (ptg == 0x01 || ptg == 0x02) {
            s.extras = true;
            return;
        }
        RefToken t;
        if (!decodeRef(p, t))
            return;
        // The rows of these references are not counted in maxRow; extras tells the caller that
        // there is more to the formula.
        if (t.threeD || t.base == 0x2C || t.base == 0x2D) {
            s.extras = true;
            return;
        }
        for (int i = 0; i < (t.area ? 2 : 1); ++i)
            s.maxRow = std::max<int>(s.maxRow, get16(t.rows[i]));
    });
    // The walk broke off, so maxRow covers only the tokens before that point.
    if (!known)
        s.extras = true;
    return s;
}

std::string cellName(int row, int column, bool rowRelative, bool columnRelative) {
    std::string col;
    int c = column;
    // Column letters have no zero digit, hence the - 1 in each step. Column 27 gives B (27 % 26 =
    // 1), then 27 / 26 - 1 = 0 gives A: "AB". Column 25 gives Z and ends at -1.
    do {
        col.insert(col.begin(), static_cast<char>('A' + c % 26));
        c = c / 26 - 1;
    } while (c >= 0);
    return (columnRelative ? "" : "$") + col + (rowRelative ? "" : "$") + std::to_string(row + 1);
}

namespace {

struct FunctionInfo {
    int id;
    const char* name;
    int args; // fixed argument count for tFunc; -1 unknown
};

// An argument count of -1 makes render() give up on a token that does not store its own count; for
// tokens that do, only the name is used.
constexpr FunctionInfo kFunctions[] = {
    {0, "COUNT", -1},      {1, "IF", -1},         {2, "ISNA", 1},    {3, "ISERROR", 1},
    {4, "SUM", -1},        {5, "AVERAGE", -1},    {6, "MIN", -1},    {7, "MAX", -1},
    {10, "NA", 0},         {19, "PI", 0},         {20, "SQRT", 1},   {24, "ABS", 1},
    {25, "INT", 1},        {27, "ROUND", 2},      {31, "MID", 3},    {32, "LEN", 1},
    {36, "AND", -1},       {37, "OR", -1},        {38, "NOT", 1},    {39, "MOD", 2},
    {48, "TEXT", 2},       {65, "DATE", 3},       {67, "DAY", 1},    {68, "MONTH", 1},
    {69, "YEAR", 1},       {74, "NOW", 0},        {111, "CHAR", 1},  {169, "COUNTA", -1},
    {212, "ROUNDUP", 2},   {213, "ROUNDDOWN", 2}, {221, "TODAY", 0}, {336, "CONCATENATE", -1},
    {344, "SUBTOTAL", -1}, {345, "SUMIF", -1},
};

const FunctionInfo* functionInfo(int id) {
    for (const auto& f : kFunctions)
        if (f.id == id)
            return &f;
    return nullptr;
}

std::string refText(const RefToken& t, int i) {
    int col = get16(t.cols[i]) & kColumnMask;
    return cellName(get16(t.rows[i]), col, rowRelative(t, i), columnRelative(t, i));
}

std::string numberText(double d) {
    char buf[32];
    // 15 significant digits hide binary rounding: 0.1 + 0.2 appears as 0.3.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

} // namespace

// The tokens are in postfix order, so operands are pushed as text and an operator replaces its
// operands with the joined text. No parentheses are added for precedence, since the formula has
// its own token for them. The result is "?" unless every token was understood and exactly one text
// remains.
std::string render(std::string_view rgceView,
                   const std::function<std::string(std::uint16_t)>& sheetOfIxti) {
    std::string rgce(rgceView);
    std::vector<std::string> stack;
    bool ok = true;
    auto pop = [&]() {
        // An operator without operands marks the result as bad but still gets a text, so the walk
        // can go on.
        if (stack.empty()) {
            ok = false;
            return std::string("?");
        }
        std::string s = std::move(stack.back());
        stack.pop_back();
        return s;
    };
    // Indexed by token number minus 3, so the order is fixed: 0x08 gives entry 5, "&".
    static const char* binary[] = {"+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>"};
    bool known = forEachToken(rgce, [&](char* p) {
        std::uint8_t ptg = static_cast<std::uint8_t>(p[0]);
        if (ptg >= 0x03 && ptg <= 0x0E) {
            // The right operand is on top of the stack and has to be popped first, or 5 - 3 would
            // come out as 3 - 5.
            std::string b = pop(), a = pop();
            stack.push_back(a + binary[ptg - 0x03] + b);
        } else if (ptg == 0x0F || ptg == 0x10 || ptg == 0x11) {
            std::string b = pop(), a = pop();
            stack.push_back(a + (ptg == 0x0F ? " " : ptg == 0x10 ? "," : ":") + b);
        } else if (ptg == 0x12 || ptg == 0x13) {
            stack.push_back((ptg == 0x12 ? "+" : "-") + pop());
        } else if (ptg == 0x14) {
            stack.push_back(pop() + "%");
        } else if (ptg == 0x15) {
            stack.push_back("(" + pop() + ")");
        } else if (ptg == 0x16) {
            // A missing argument is pushed as empty text so that it keeps its place, as in
            // IF(A1,,2).
            stack.emplace_back();
        } else if (ptg == 0x17) {
            std::size_t cch = static_cast<unsigned char>(p[1]);
            bool high = p[2] & 0x01;
            std::string s;
            for (std::size_t k = 0; k < cch; ++k) {
                unsigned v = high ? get16(p + 3 + 2 * k) : static_cast<unsigned char>(p[3 + k]);
                s.push_back(v < 0x80 ? static_cast<char>(v) : '?');
            }
            stack.push_back("\"" + s + "\"");
        } else if (ptg == 0x19) {
            // With this bit the token stands for a SUM of one argument. Other tokens of this kind
            // do not affect the text.
            if (p[1] & 0x10)
                stack.push_back("SUM(" + pop() + ")");
        } else if (ptg == 0x1C) {
            stack.emplace_back("#ERR");
        } else if (ptg == 0x1D) {
            stack.emplace_back(p[1] ? "TRUE" : "FALSE");
        } else if (ptg == 0x1E) {
            stack.push_back(std::to_string(get16(p + 1)));
        } else if (ptg == 0x1F) {
            stack.push_back(numberText(getDouble(p + 1)));
        } else if (ptg < 0x20) {
            ok = false;
        } else {
            int base = baseOf(ptg);
            RefToken t;
            if (base == 0x21 || base == 0x22) {
                int argc;
                int id;
                // This token stores only the function number, so the argument count comes from the
                // table; the other one stores the count in the low 7 bits of its first data byte.
                if (base == 0x21) {
                    id = get16(p + 1);
                    const FunctionInfo* f = functionInfo(id);
                    argc = f ? f->args : -1;
                } else {
                    argc = static_cast<unsigned char>(p[1]) & 0x7F;
                    id = get16(p + 2) & 0x7FFF;
                }
                if (argc < 0) {
                    ok = false;
                    return;
                }
                std::vector<std::string> args(static_cast<std::size_t>(argc));
                // The last argument is on top of the stack, so the list is filled from its end.
                for (int k = argc - 1; k >= 0; --k)
                    args[static_cast<std::size_t>(k)] = pop();
                const FunctionInfo* f = functionInfo(id);
                std::string s = f ? f->name : "FN" + std::to_string(id);
                s += "(";
                for (std::size_t k = 0; k < args.size(); ++k)
                    s += (k ? "," : "") + args[k];
                stack.push_back(s + ")");
            } else if (base == 0x2A || base == 0x2B || base == 0x3C || base == 0x3D) {
                stack.emplace_back("#REF!");
            } else if (decodeRef(p, t)) {
                std::string s = refText(t, 0);
                if (t.area)
                    s += ":" + refText(t, 1);
                if (t.threeD)
                    s = (sheetOfIxti ? sheetOfIxti(t.ixti) : "?") + "!" + s;
                stack.push_back(s);
            } else {
                ok = false;
            }
        }
    });
    if (!known || !ok || stack.size() != 1)
        return "?";
    return stack.back();
}

} // namespace xls::formula
