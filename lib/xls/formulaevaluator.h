/*
 * Computes the single steps of a formula once a reader has recognised them. A reader wraps what it
 * finds as an Operand, passes it to Evaluator's binary, unary or call, and wraps the returned
 * Value again as the operand of the next step; finalValue turns the last operand into the result.
 * References stay unread until scalar, values or SUMIF fetches their cells. Spreadsheet errors
 * travel as ordinary Values and can be the result, whereas Unknown is thrown to abandon the whole
 * formula.
 */
#pragma once
// The value rules and functions the formula evaluator shares between its two readers (BIFF8
// tokens in formulaeval.cpp, A1 text in formulatext.cpp): operands, coercions, operators and the
// functions it knows. Internal to lib/xls; it reads cells only through the CellReader it is
// given and changes nothing.

#include "xls/formulaeval.h"
#include "xls/unicode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace xls::eval::detail {

using Kind = Value::Kind;

// The loops over a range need r1 <= r2 and c1 <= c2, since they visit nothing when the corners are
// reversed. A single cell has both corners equal.
struct Range {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0; // 0-based, inclusive
};

// An operand on the stack: a value, or a reference (one cell or a range) read when used.
struct Operand {
    // Selects which member counts: range when true, value when false.
    bool isRange = false;
    bool missing = false; // an argument left out ("IF(A1,,2)")
    Range range;
    Value value;
};

inline Operand valueOperand(Value v) {
    Operand o;
    o.value = std::move(v);
    return o;
}

// Thrown when the formula needs what the evaluator does not know; caught at the top.
struct Unknown {};

// Only A to Z are changed, so the bytes of multi-byte UTF-8 characters stay intact.
inline std::string lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

inline std::optional<double> parseNumber(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (s.empty())
        return std::nullopt;
    // from_chars accepts a minus sign but no plus sign, so a leading plus is removed first.
    if (s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole rest must be read, so "12abc" is no number. The finite test rejects "inf" and
    // "nan", which from_chars accepts.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A number as the General format shows it in a text: up to 15 significant digits.
inline std::string numberText(double v) {
    // Fifteen digits with sign, point and exponent need at most 22 characters. The sum 0.1+0.2,
    // held as 0.30000000000000004, comes out as "0.3".
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// Applies operators and functions to operands. It holds only a reference to the cell reader, so
// that reader must outlive it.
class Evaluator {
public:
    explicit Evaluator(const CellReader& cells)
        : m_cells(cells) {}

    // A position before the first row or column is the error #REF!, a proper value. A cell the
    // reader cannot give throws Unknown instead, because any value put in its place could make the
    // formula's result wrong.
    Value cell(int row, int column) const {
        if (row < 0 || column < 0)
            return Value::ofError(kRef);
        std::optional<Value> v = m_cells(row, column);
        if (!v)
            throw Unknown{};
        return *v;
    }

    // The value of an operand used as one value: a one-cell reference gives its cell; a larger
    // range gives #VALUE! (no implicit intersection).
    Value scalar(const Operand& o) const {
        // An argument left out acts as an empty cell, so it becomes 0 or "" as the coercion that
        // follows requires.
        if (o.missing)
            return Value{};
        if (!o.isRange)
            return o.value;
        if (o.range.r1 == o.range.r2 && o.range.c1 == o.range.c2)
            return cell(o.range.r1, o.range.c1);
        return Value::ofError(kValue);
    }

    // A value as a number for arithmetic: an empty cell 0, a boolean 0/1, a text read as a
    // number or #VALUE!.
    static Value number(const Value& v) {
        switch (v.kind) {
        case Kind::Empty:
            return Value::ofNumber(0);
        case Kind::Number:
        case Kind::Boolean:
            return Value::ofNumber(v.number);
        case Kind::Text:
            if (std::optional<double> d = parseNumber(v.text))
                return Value::ofNumber(*d);
            return Value::ofError(kValue);
        case Kind::Error:
            // Errors come back unchanged, so callers must test the kind before they use the number
            // field, which is 0 in an error made by ofError.
            return v;
        }
        return v;
    }

    // Empty gives "", and so does an error, so callers test for errors before they ask for the
    // text.
    static std::string text(const Value& v) {
        switch (v.kind) {
        case Kind::Number:
            return numberText(v.number);
        case Kind::Boolean:
            return v.number != 0 ? "TRUE" : "FALSE";
        case Kind::Text:
            return v.text;
        default:
            return {};
        }
    }

    // Keeps infinity and NaN out of the values: 1E308*10 overflows and gives #NUM!.
    static Value checked(double v) {
        return std::isfinite(v) ? Value::ofNumber(v) : Value::ofError(kNum);
    }

    // The codes are those of the BIFF8 operator tokens, which the text reader passes as well. Both
    // operands are read before anything is decided, so an unknown cell on either side gives up the
    // formula; of two errors the left one wins.
    Value binary(std::uint8_t op, const Operand& a, const Operand& b) const {
        const Value x = scalar(a), y = scalar(b);
        // Joining and comparing come before the conversion to numbers, which would turn a text
        // such as "abc" into #VALUE! and would lose the kinds that compare ranks by.
        if (op == 0x08) { // &
            if (x.kind == Kind::Error)
                return x;
            if (y.kind == Kind::Error)
                return y;
            return Value::ofText(text(x) + text(y));
        }
        if (op >= 0x09 && op <= 0x0E)
            return compare(op, x, y);
        const Value p = number(x), q = number(y);
        if (p.kind == Kind::Error)
            return p;
        if (q.kind == Kind::Error)
            return q;
        switch (op) {
        case 0x03:
            return checked(p.number + q.number);
        case 0x04:
            return checked(p.number - q.number);
        case 0x05:
            return checked(p.number * q.number);
        case 0x06:
            // Zero is tested before dividing, so 0/0 also gives #DIV/0! and not the #NUM! that
            // checked would make of NaN.
            return q.number == 0 ? Value::ofError(kDivZero) : checked(p.number / q.number);
        case 0x07:
            // A negative base with a fractional exponent makes pow return NaN, which checked turns
            // into #NUM!.
            return checked(std::pow(p.number, q.number));
        default:
            throw Unknown{};
        }
    }

    // Numbers before texts before booleans; texts without regard to case; an empty cell is 0,
    // "" or FALSE as the other side is.
    static Value compare(std::uint8_t op, Value x, Value y) {
        if (x.kind == Kind::Error)
            return x;
        if (y.kind == Kind::Error)
            return y;
        // Gives an empty side the neutral value of the other side's kind. Two empty sides both
        // become 0: the first call makes x a number, and the second then sees that number. After
        // both calls neither side is Empty, which rank relies on.
        const auto fill = [](Value& e, const Value& other) {
            if (e.kind != Kind::Empty)
                return;
            if (other.kind == Kind::Text)
                e = Value::ofText({});
            else if (other.kind == Kind::Boolean)
                e = Value::ofBoolean(false);
            else
                e = Value::ofNumber(0);
        };
        fill(x, y);
        fill(y, x);
        const auto rank = [](const Value& v) {
            return v.kind == Kind::Number ? 0 : v.kind == Kind::Text ? 1 : 2;
        };
        int order = 0;
        // Different kinds are never equal, and their contents are not looked at: "10">5 compares
        // rank 1 with rank 0 and is TRUE, while "1"=1 is FALSE.
        if (rank(x) != rank(y)) {
            order = rank(x) < rank(y) ? -1 : 1;
        } else if (x.kind == Kind::Text) {
            const std::string a = lower(x.text), b = lower(y.text);
            order = a < b ? -1 : (b < a ? 1 : 0);
        } else {
            order = x.number < y.number ? -1 : (y.number < x.number ? 1 : 0);
        }
        switch (op) {
        case 0x09:
            return Value::ofBoolean(order < 0);
        case 0x0A:
            return Value::ofBoolean(order <= 0);
        case 0x0B:
            return Value::ofBoolean(order == 0);
        case 0x0C:
            return Value::ofBoolean(order >= 0);
        case 0x0D:
            return Value::ofBoolean(order > 0);
        default:
            return Value::ofBoolean(order != 0);
        }
    }

    // The operand is turned into a number first, so a text that does not read as one gives
    // #VALUE!. Codes other than 0x13 (minus) and 0x14 (percent) return that number as it is.
    Value unary(std::uint8_t op, const Operand& a) const {
        const Value v = number(scalar(a));
        if (v.kind == Kind::Error)
            return v;
        if (op == 0x13)
            return Value::ofNumber(-v.number);
        if (op == 0x14)
            return Value::ofNumber(v.number / 100);
        return v;
    }

    // Calls `each` with every value an argument gives to SUM-like functions: the cells of a
    // reference, or the argument itself (`direct`).
    template <typename Each>
    void values(const Operand& o, Each each) const {
        // An argument left out passes nothing on, so COUNTA(A1,,B1) counts at most two. In scalar
        // the same argument would be an empty value.
        if (o.missing)
            return;
        if (!o.isRange) {
            each(o.value, true);
            return;
        }
        // Cells are visited row by row, which decides which of several errors is met first. One
        // unknown cell anywhere in the range throws Unknown.
        for (int r = o.range.r1; r <= o.range.r2; ++r)
            for (int c = o.range.c1; c <= o.range.c2; ++c)
                each(cell(r, c), false);
    }

    // The numbers of the arguments (numbers of references; direct values read as numbers);
    // the first error met on the way.
    std::optional<Value> numbers(const std::vector<Operand>& args, std::vector<double>& out) const {
        std::optional<Value> error;
        // The scan goes on after an error, so that `out` still receives the later numbers; COUNT
        // needs them because it ignores the error.
        for (const Operand& a : args)
            values(a, [&](const Value& v, bool direct) {
                if (v.kind == Kind::Error) {
                    if (!error)
                        error = v;
                } else if (v.kind == Kind::Number) {
                    out.push_back(v.number);
                } else if (direct) {
                    // Booleans and texts count only when given directly. With the text "3" in A1,
                    // SUM("3",A1) is 3: the literal is converted and the cell is skipped.
                    const Value n = number(v);
                    if (n.kind != Kind::Error)
                        out.push_back(n.number);
                    else if (!error)
                        error = n;
                }
            });
        return error;
    }

    // Sets `error` only on failure and returns false then, so the caller passes a fresh Value and
    // tests its kind before trusting the answer. An empty value is false because its number is 0.
    static bool truth(const Value& v, Value& error) {
        if (v.kind == Kind::Error) {
            error = v;
            return false;
        }
        if (v.kind == Kind::Text) {
            const std::string t = lower(v.text);
            if (t == "true")
                return true;
            if (t != "false")
                error = Value::ofError(kValue);
            return false;
        }
        return v.number != 0;
    }

    // Mode 0 rounds halves away from zero, a positive mode rounds away from zero and a negative
    // one towards it. The work is done on the absolute value and the sign is put back last:
    // ROUND(-2.5,0) takes floor(2.5+0.5)=3 and returns -3. Negative digits round left of the
    // point: ROUND(1250,-2) scales to 12.5, rounds to 13 and gives 1300.
    static Value rounded(double x, double digits, int mode) {
        const double scale = std::pow(10.0, std::trunc(digits));
        const double scaled = std::abs(x) * scale;
        // A hair of tolerance, so that 2.675 (held as 2.67499999...) rounds as it is written.
        const double nudged = scaled * (1 + 1e-15);
        // Rounding up shrinks the value slightly instead: 1.1*100 is held as 110.00000000000001,
        // whose plain ceiling would be 111 and make ROUNDUP(1.1,2) give 1.11.
        double r = mode == 0 ? std::floor(nudged + 0.5)
                             : (mode > 0 ? std::ceil(scaled * (1 - 1e-15)) : std::floor(nudged));
        r /= scale;
        return checked(x < 0 ? -r : r);
    }

    // SUMIF's criterion against one cell.
    static bool matches(const Value& criterion, const Value& v) {
        std::string op = "=";
        Value target = criterion;
        if (criterion.kind == Kind::Text) {
            std::string_view t = criterion.text;
            // The two-character operators must be tried first, or "<=5" would match "<" and leave
            // "=5" as the target.
            for (const char* p : {"<=", ">=", "<>", "<", ">", "="})
                if (t.substr(0, std::char_traits<char>::length(p)) == p) {
                    op = p;
                    t.remove_prefix(op.size());
                    break;
                }
            // What follows the operator decides how cells are compared: ">10" becomes a numeric
            // test against 10, while ">b" stays a text test.
            if (std::optional<double> d = parseNumber(t))
                target = Value::ofNumber(*d);
            else
                target = Value::ofText(std::string(t));
        }
        if (target.kind == Kind::Number) {
            // A cell that holds no number, even a text that reads as one, never equals a numeric
            // criterion, so it matches only "<>".
            if (v.kind != Kind::Number)
                return op == "<>";
            const double a = v.number, b = target.number;
            return op == "="    ? a == b
                   : op == "<>" ? a != b
                   : op == "<"  ? a < b
                   : op == ">"  ? a > b
                   : op == "<=" ? a <= b
                                : a >= b;
        }
        const std::string a = lower(v.kind == Kind::Text ? v.text : text(v)),
                          b = lower(target.text);
        // With nothing after it, "=" matches only empty cells and "<>" every cell that is not
        // empty.
        if (op == "=")
            return b.empty() ? v.kind == Kind::Empty : (v.kind == Kind::Text && a == b);
        if (op == "<>")
            return b.empty() ? v.kind != Kind::Empty : !(v.kind == Kind::Text && a == b);
        if (v.kind != Kind::Text)
            return false;
        return op == "<" ? a < b : op == ">" ? a > b : op == "<=" ? a <= b : a >= b;
    }

    // Names must come in upper case. Each branch that needs a fixed number of arguments tests it,
    // and a count that does not fit ends in Unknown rather than in an error value.
    Value call(std::string_view name, const std::vector<Operand>& args) const {
        const auto argc = args.size();
        const auto one = [&](std::size_t i) {
            return i < argc ? number(scalar(args[i])) : Value::ofNumber(0);
        };
        if (name == "SUM" || name == "AVERAGE" || name == "MIN" || name == "MAX" ||
            name == "COUNT") {
            std::vector<double> list;
            // COUNT keeps the numbers collected in spite of an error; the other four return the
            // first error.
            if (std::optional<Value> e = numbers(args, list); e && name != "COUNT")
                return *e;
            if (name == "COUNT")
                return Value::ofNumber(double(list.size()));
            if (name == "SUM") {
                double s = 0;
                for (double d : list)
                    s += d;
                return checked(s);
            }
            // This must come before min_element and max_element, whose result may not be
            // dereferenced for an empty list. A range without numbers gives 0 for MIN and MAX, and
            // #DIV/0! for AVERAGE.
            if (list.empty())
                return name == "AVERAGE" ? Value::ofError(kDivZero) : Value::ofNumber(0);
            if (name == "AVERAGE") {
                double s = 0;
                for (double d : list)
                    s += d;
                return checked(s / double(list.size()));
            }
            return Value::ofNumber(name == "MIN" ? *std::min_element(list.begin(), list.end())
                                                 : *std::max_element(list.begin(), list.end()));
        }
        if (name == "COUNTA") {
            double n = 0;
            // Everything but an empty cell counts, including errors and texts of length zero.
            for (const Operand& a : args)
                values(a, [&](const Value& v, bool) { n += v.kind != Kind::Empty; });
            return Value::ofNumber(n);
        }
        if (name == "IF") {
            if (argc < 1 || argc > 3)
                throw Unknown{};
            Value error;
            const bool yes = truth(scalar(args[0]), error);
            if (error.kind == Kind::Error)
                return error;
            // Only the chosen argument is read here, so a plain reference in the other one is
            // never fetched. A condition that is false with no third argument gives FALSE: pick is
            // 2 and argc is 2.
            const std::size_t pick = yes ? 1 : 2;
            if (pick >= argc)
                return Value::ofBoolean(false);
            if (args[pick].missing)
                return Value::ofNumber(0);
            return scalar(args[pick]);
        }
        if (name == "AND" || name == "OR") {
            bool all = true, any = false, seen = false;
            std::optional<Value> error;
            for (const Operand& a : args)
                values(a, [&](const Value& v, bool direct) {
                    // Empty cells and texts in references are skipped without setting `seen`. If
                    // nothing is left to judge, the result is #VALUE!, not the TRUE that `all`
                    // starts with.
                    if (error || v.kind == Kind::Empty || (!direct && v.kind == Kind::Text))
                        return;
                    Value e;
                    const bool t = truth(v, e);
                    if (e.kind == Kind::Error)
                        error = e;
                    seen = true;
                    all = all && t;
                    any = any || t;
                });
            if (error)
                return *error;
            if (!seen)
                return Value::ofError(kValue);
            return Value::ofBoolean(name == "AND" ? all : any);
        }
        if (name == "NOT" && argc == 1) {
            Value error;
            const bool t = truth(scalar(args[0]), error);
            return error.kind == Kind::Error ? error : Value::ofBoolean(!t);
        }
        if ((name == "TRUE" || name == "FALSE") && argc == 0)
            return Value::ofBoolean(name == "TRUE");
        if (name == "N" && argc == 1) {
            const Value v = scalar(args[0]);
            if (v.kind == Kind::Error)
                return v;
            // Unlike number(), a text gives 0 even when it reads as a number: N("5") is 0.
            return Value::ofNumber(v.kind == Kind::Number || v.kind == Kind::Boolean ? v.number
                                                                                     : 0);
        }
        if (name == "LEN" && argc == 1) {
            const Value v = scalar(args[0]);
            if (v.kind == Kind::Error)
                return v;
            // The length is counted in UTF-16 units, not in bytes: "é" takes two bytes in UTF-8
            // but counts as 1.
            return Value::ofNumber(double(utf8ToUtf16(text(v)).size()));
        }
        if (name == "CONCATENATE") {
            std::string out;
            for (const Operand& a : args) {
                // A range of more than one cell gives #VALUE! through scalar, which is then
                // returned as the result.
                const Value v = scalar(a);
                if (v.kind == Kind::Error)
                    return v;
                out += text(v);
            }
            return Value::ofText(std::move(out));
        }
        if ((name == "INT" || name == "ABS") && argc == 1) {
            const Value v = one(0);
            if (v.kind == Kind::Error)
                return v;
            // floor goes down for negative numbers too, so INT(-2.5) is -3.
            return Value::ofNumber(name == "INT" ? std::floor(v.number) : std::abs(v.number));
        }
        if ((name == "ROUND" || name == "ROUNDUP" || name == "ROUNDDOWN") && argc == 2) {
            const Value x = one(0), d = one(1);
            if (x.kind == Kind::Error)
                return x;
            if (d.kind == Kind::Error)
                return d;
            return rounded(x.number, d.number, name == "ROUND" ? 0 : name == "ROUNDUP" ? 1 : -1);
        }
        if (name == "SUMIF" && (argc == 2 || argc == 3)) {
            // Both ranges are addressed by position, so a computed value cannot stand in for
            // either.
            if (!args[0].isRange || (argc == 3 && !args[2].isRange))
                return Value::ofError(kValue);
            const Value criterion = scalar(args[1]);
            if (criterion.kind == Kind::Error)
                return criterion;
            const Range& where = args[0].range;
            // Only the top left corner of the sum range is used; its extent follows the tested
            // range. SUMIF(A1:A3,">1",C1) therefore adds from C1:C3.
            const Range& sums = argc == 3 ? args[2].range : where;
            double s = 0;
            for (int r = 0; r <= where.r2 - where.r1; ++r)
                for (int c = 0; c <= where.c2 - where.c1; ++c) {
                    if (!matches(criterion, cell(where.r1 + r, where.c1 + c)))
                        continue;
                    // The cell to add is read only after a match, so an error or unknown cell
                    // beside a cell that does not match has no effect.
                    const Value v = cell(sums.r1 + r, sums.c1 + c);
                    if (v.kind == Kind::Error)
                        return v;
                    if (v.kind == Kind::Number)
                        s += v.number;
                }
            return checked(s);
        }
        // Reached by names that are not handled and by argument counts that no branch accepts.
        throw Unknown{};
    }

private:
    // A reference, not a copy.
    const CellReader& m_cells;
};

// The formula's result; a range of more than one cell is left to the application (which may
// intersect it with the formula's row or spill it).
inline Value finalValue(const Evaluator& ev, const Operand& o) {
    // Tested before scalar, which would turn such a range into #VALUE!.
    if (o.isRange && (o.range.r1 != o.range.r2 || o.range.c1 != o.range.c2))
        throw Unknown{};
    return ev.scalar(o);
}

} // namespace xls::eval::detail
