// evaluateText: A1 formula text read by recursive descent and computed as it is read, with the
// value rules and functions of formulaevaluator.h.
#include "xls/formulaeval.h"
#include "xls/formulaevaluator.h"
#include "xls/xlsxformula.h"

namespace xls::eval {

namespace {

using namespace detail;

// A recursive-descent reader of A1 formula text, computing as it reads. Precedence, lowest
// first: comparisons, &, + -, * /, ^, unary - + and %.
class TextFormula {
public:
    // Neither the text nor the evaluator is copied, so both must outlive the reader.
    TextFormula(std::string_view text, const Evaluator& ev)
        : m_s(text)
        , m_ev(ev) {}

    Operand parse() {
        Operand o = comparison();
        skip();
        // Anything left over means the text was not fully understood, so the value read so far is
        // thrown away.
        if (m_pos != m_s.size())
            throw Unknown{};
        return o;
    }

private:
    void skip() {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\n'))
            ++m_pos;
    }
    // Skips blanks, then takes the token only if it comes next. On failure nothing but blanks is
    // consumed, so callers can try one token after another.
    bool eat(std::string_view token) {
        skip();
        if (m_s.substr(m_pos, token.size()) != token)
            return false;
        m_pos += token.size();
        return true;
    }

    Operand comparison() {
        Operand a = concatenation();
        for (;;) {
            std::uint8_t op = 0;
            // Longer operators are tried first, or "<" would take the start of "<=" and leave "="
            // where an operand must follow.
            if (eat("<="))
                op = 0x0A;
            else if (eat(">="))
                op = 0x0C;
            else if (eat("<>"))
                op = 0x0E;
            else if (eat("<"))
                op = 0x09;
            else if (eat(">"))
                op = 0x0D;
            else if (eat("="))
                op = 0x0B;
            else
                return a;
            const Operand b = concatenation();
            // The result becomes the left operand of the next round, so operators of one level
            // group from the left: 1<2<3 compares TRUE with 3 and is FALSE.
            a = valueOperand(m_ev.binary(op, a, b));
        }
    }
    Operand concatenation() {
        Operand a = additive();
        while (eat("&")) {
            const Operand b = additive();
            a = valueOperand(m_ev.binary(0x08, a, b));
        }
        return a;
    }
    // Grouping from the left matters here: 10-4-3 is (10-4)-3 = 3.
    Operand additive() {
        Operand a = multiplicative();
        for (;;) {
            std::uint8_t op = eat("+") ? 0x03 : eat("-") ? 0x04 : 0;
            if (!op)
                return a;
            const Operand b = multiplicative();
            a = valueOperand(m_ev.binary(op, a, b));
        }
    }
    Operand multiplicative() {
        Operand a = power();
        for (;;) {
            std::uint8_t op = eat("*") ? 0x05 : eat("/") ? 0x06 : 0;
            if (!op)
                return a;
            const Operand b = power();
            a = valueOperand(m_ev.binary(op, a, b));
        }
    }
    // Signs bind tighter than ^, because both sides are read by unary: -2^2 is 4. Chains group
    // from the left, so 2^3^2 is 8^2 = 64.
    Operand power() {
        Operand a = unary();
        while (eat("^")) {
            const Operand b = unary();
            a = valueOperand(m_ev.binary(0x07, a, b));
        }
        return a;
    }
    Operand unary() {
        if (eat("-")) {
            const Operand a = unary();
            return valueOperand(m_ev.unary(0x13, a));
        }
        // A plus sign leaves its operand untouched, so a reference stays a reference and a text
        // stays a text.
        if (eat("+"))
            return unary();
        Operand a = primary();
        // Percent signs may repeat, each dividing by 100. They are applied before a leading minus,
        // as that one is handled by the outer call.
        while (eat("%"))
            a = valueOperand(m_ev.unary(0x14, a));
        return a;
    }

    Operand primary() {
        skip();
        if (m_pos >= m_s.size())
            throw Unknown{};
        const char ch = m_s[m_pos];
        if (ch == '(') {
            ++m_pos;
            Operand o = comparison();
            if (!eat(")"))
                throw Unknown{};
            // The operand is passed on as it is, so a range in parentheses is still a range for
            // SUM.
            return o;
        }
        if (ch == '"') {
            std::string t;
            for (++m_pos;; ++m_pos) {
                if (m_pos >= m_s.size())
                    throw Unknown{};
                if (m_s[m_pos] == '"') {
                    // Two quotes in a row stand for one inside the text: "a""b" gives a"b. The
                    // second is stepped over here and by the loop, and a single quote ends the
                    // text.
                    if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == '"') {
                        t += '"';
                        ++m_pos;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                t += m_s[m_pos];
            }
            return valueOperand(Value::ofText(std::move(t)));
        }
        if ((ch >= '0' && ch <= '9') || ch == '.') {
            std::size_t end = m_pos;
            // The scan is loose and leaves the judgement to parseNumber: 1.2.3 is taken as one
            // piece and then refused, as is 1E without digits.
            while (end < m_s.size() && ((m_s[end] >= '0' && m_s[end] <= '9') || m_s[end] == '.'))
                ++end;
            if (end < m_s.size() && (m_s[end] == 'E' || m_s[end] == 'e')) {
                ++end;
                if (end < m_s.size() && (m_s[end] == '+' || m_s[end] == '-'))
                    ++end;
                while (end < m_s.size() && m_s[end] >= '0' && m_s[end] <= '9')
                    ++end;
            }
            std::optional<double> v = parseNumber(m_s.substr(m_pos, end - m_pos));
            if (!v)
                throw Unknown{};
            m_pos = end;
            return valueOperand(Value::ofNumber(*v));
        }
        if (ch == '#') {
            for (const auto& [name, code] : {std::pair<std::string_view, int>{"#DIV/0!", kDivZero},
                                             {"#VALUE!", kValue},
                                             {"#REF!", kRef},
                                             {"#NUM!", kNum},
                                             {"#N/A", kNa}})
                if (eat(name))
                    return valueOperand(Value::ofError(code));
            throw Unknown{};
        }
        // A name: a function, a boolean or a cell reference ($ allowed), never another sheet.
        std::size_t end = m_pos;
        // The cast is needed because isalnum is undefined for negative char values, which bytes of
        // UTF-8 text can be.
        while (end < m_s.size() && (std::isalnum(static_cast<unsigned char>(m_s[end])) ||
                                    m_s[end] == '$' || m_s[end] == '.' || m_s[end] == '_'))
            ++end;
        const std::string_view word = m_s.substr(m_pos, end - m_pos);
        if (word.empty())
            throw Unknown{};
        m_pos = end;
        // A bracket is looked for before the word is tried as a cell, so that a function name
        // shaped like one, such as LOG10, is treated as a function.
        if (eat("(")) {
            std::string upper(word);
            for (char& c : upper)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            std::vector<Operand> args;
            if (!eat(")")) {
                for (;;) {
                    skip();
                    // A comma or closing bracket where an argument should start marks one left
                    // out: IF(A1,,2) gives three arguments with the second missing. An empty list
                    // never gets here and has no arguments.
                    if (m_pos < m_s.size() && (m_s[m_pos] == ',' || m_s[m_pos] == ')')) {
                        Operand missing;
                        missing.missing = true;
                        args.push_back(missing);
                    } else {
                        // Arguments are computed before the function is called, so an unknown cell
                        // inside a calculation in the unused branch of IF still gives up the
                        // formula.
                        args.push_back(comparison());
                    }
                    if (eat(")"))
                        break;
                    if (!eat(","))
                        throw Unknown{};
                }
            }
            return valueOperand(m_ev.call(upper, args));
        }
        if (word == "TRUE" || word == "FALSE")
            return valueOperand(Value::ofBoolean(word == "TRUE"));
        // No cell is read yet; the reference is kept so that functions can tell it from a direct
        // value.
        Operand o;
        o.isRange = true;
        if (!xlsxformula::parseCell(word, o.range.r1, o.range.c1))
            throw Unknown{};
        o.range.r2 = o.range.r1;
        o.range.c2 = o.range.c1;
        if (eat(":")) {
            skip();
            std::size_t e2 = m_pos;
            while (e2 < m_s.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_s[e2])) || m_s[e2] == '$'))
                ++e2;
            if (!xlsxformula::parseCell(m_s.substr(m_pos, e2 - m_pos), o.range.r2, o.range.c2))
                throw Unknown{};
            m_pos = e2;
            // Corners may be written in any order: B3:A1 becomes A1:B3, as the loops over ranges
            // need.
            if (o.range.r1 > o.range.r2)
                std::swap(o.range.r1, o.range.r2);
            if (o.range.c1 > o.range.c2)
                std::swap(o.range.c1, o.range.c2);
        }
        skip();
        if (m_pos < m_s.size() && m_s[m_pos] == '!')
            throw Unknown{}; // a sheet name read as a word
        return o;
    }

    std::string_view m_s;
    std::size_t m_pos = 0;
    const Evaluator& m_ev;
};

} // namespace

// Reading and computing happen in one pass, so Unknown may come from the syntax, from a function
// or from a cell without a known value. Each of them gives no result, and so does an empty text,
// for which primary finds no operand.
std::optional<Value> evaluateText(std::string_view text, const CellReader& cells) {
    Evaluator ev(cells);
    try {
        TextFormula formula(text, ev);
        return finalValue(ev, formula.parse());
    } catch (const Unknown&) {
        return std::nullopt;
    }
}

} // namespace xls::eval
