// evaluateBiff: BIFF8 formula tokens (reverse Polish) computed on a stack of operands, with the
// value rules and functions of formulaevaluator.h; the functions known by their BIFF numbers.
#include "xls/formulaeval.h"

#include "xls/bytes.h"
#include "xls/formula.h"
#include "xls/formulaevaluator.h"

namespace xls::eval {

namespace {

using namespace detail;

// Maps a function number to the name Evaluator::call() takes. A number that is not listed gives
// nullptr, which callWith turns into Unknown, so the formula has no result.
const char* biffFunction(int index) {
    switch (index) {
    case 0:
        return "COUNT";
    case 1:
        return "IF";
    case 4:
        return "SUM";
    case 5:
        return "AVERAGE";
    case 6:
        return "MIN";
    case 7:
        return "MAX";
    case 24:
        return "ABS";
    case 25:
        return "INT";
    case 27:
        return "ROUND";
    case 32:
        return "LEN";
    case 34:
        return "TRUE";
    case 35:
        return "FALSE";
    case 36:
        return "AND";
    case 37:
        return "OR";
    case 38:
        return "NOT";
    case 131:
        return "N";
    case 169:
        return "COUNTA";
    case 212:
        return "ROUNDUP";
    case 213:
        return "ROUNDDOWN";
    case 336:
        return "CONCATENATE";
    case 345:
        return "SUMIF";
    default:
        return nullptr;
    }
}

// Arguments of the functions tFunc names (a fixed count).
int fixedArguments(int index) {
    switch (index) {
    case 24:
    case 25:
    case 32:
    case 38:
    case 131:
        return 1;
    case 27:
    case 212:
    case 213:
        return 2;
    case 34:
    case 35:
        return 0;
    default:
        // A negative count makes callWith throw Unknown, so a listed function with a variable
        // count, such as SUM, is refused when it arrives as tFunc.
        return -1;
    }
}

} // namespace

// Walks the tokens once from left to right: operands are pushed, while operators and functions
// replace their operands with one result. It returns nullopt as soon as something cannot be
// computed, which is different from a formula whose value is an error.
std::optional<Value> evaluateBiff(std::string_view rgce, const CellReader& cells) {
    Evaluator ev(cells);
    std::vector<Operand> stack;
    const auto pop = [&] {
        if (stack.empty())
            throw Unknown{};
        Operand o = std::move(stack.back());
        stack.pop_back();
        return o;
    };
    const auto callWith = [&](int index, int count) {
        const char* name = biffFunction(index);
        if (!name || count < 0 || std::size_t(count) > stack.size())
            throw Unknown{};
        // Arguments were pushed left to right, so the top count operands are already in call order
        // and are copied as they lie.
        std::vector<Operand> args(stack.end() - count, stack.end());
        stack.resize(stack.size() - std::size_t(count));
        stack.push_back(valueOperand(ev.call(name, args)));
    };
    try {
        for (std::size_t pos = 0; pos < rgce.size();) {
            const std::size_t size = formula::tokenSize(rgce, pos);
            // Besides refusing unknown tokens, this keeps the loop finite, as pos would not move
            // on a size of 0.
            if (size == 0)
                return std::nullopt;
            const char* p = rgce.data() + pos;
            const auto ptg = static_cast<std::uint8_t>(p[0]);
            // Folds the three classes of an operand token into one: 0x24, 0x44 and 0x64 all become
            // 0x24. Tokens below 0x20 have no class and stay as they are.
            const int base = ptg >= 0x20 ? ((ptg & 0x1F) | 0x20) : ptg;
            pos += size;
            if (base >= 0x03 && base <= 0x0E) {
                // The right operand was pushed last and so comes off first. For 10-3, b is 3 and a
                // is 10.
                Operand b = pop(), a = pop();
                stack.push_back(valueOperand(ev.binary(std::uint8_t(base), a, b)));
            } else if (base >= 0x12 && base <= 0x14) {
                Operand a = pop();
                stack.push_back(valueOperand(ev.unary(std::uint8_t(base), a)));
            } else if (base == 0x15) {
                // parentheses: nothing to do
            } else if (base == 0x16) {
                // An omitted argument still takes a place on the stack, so the argument count of
                // the function that follows fits.
                Operand o;
                o.missing = true;
                stack.push_back(o);
            } else if (base == 0x17) {
                const std::size_t cch = static_cast<unsigned char>(p[1]);
                const bool high = (static_cast<unsigned char>(p[2]) & 0x01) != 0;
                // The characters start after three bytes: token, length and flags. Their extent
                // comes from tokenSize.
                stack.push_back(valueOperand(Value::ofText(
                    utf16ToUtf8(decodeBiffChars(std::string_view(p + 3, size - 3), high)))));
                (void)cch;
            } else if (base == 0x19) {
                // Since jumps are not followed, a token that cannot be computed in any branch of
                // an IF leaves the whole formula without a result, even if that branch would not
                // be chosen.
                const auto grbit = static_cast<std::uint8_t>(p[1]);
                if (grbit & 0x10) // SUM of the one operand
                    callWith(4, 1);
                // IF / CHOOSE jumps, GOTO, spaces, volatile: every branch is on the stack already
            } else if (base == 0x1C) {
                stack.push_back(valueOperand(Value::ofError(static_cast<unsigned char>(p[1]))));
            } else if (base == 0x1D) {
                stack.push_back(valueOperand(Value::ofBoolean(p[1] != 0)));
            } else if (base == 0x1E) {
                stack.push_back(valueOperand(Value::ofNumber(get16(p + 1))));
            } else if (base == 0x1F) {
                stack.push_back(valueOperand(Value::ofNumber(getDouble(p + 1))));
            } else if (base == 0x21) {
                const int index = get16(p + 1);
                callWith(index, fixedArguments(index));
            } else if (base == 0x22) {
                // The masks drop the top bit of the count and of the function number.
                callWith(get16(p + 2) & 0x7FFF, static_cast<unsigned char>(p[1]) & 0x7F);
            } else if (base == 0x24 || base == 0x25) {
                Operand o;
                o.isRange = true;
                if (base == 0x24) {
                    o.range.r1 = o.range.r2 = get16(p + 1);
                    // The mask removes the two relative flags above the column number, so 0xC001
                    // is column 1.
                    o.range.c1 = o.range.c2 = get16(p + 3) & 0x3FFF;
                } else {
                    o.range.r1 = get16(p + 1);
                    o.range.r2 = get16(p + 3);
                    o.range.c1 = get16(p + 5) & 0x3FFF;
                    o.range.c2 = get16(p + 7) & 0x3FFF;
                }
                if (o.range.r1 > o.range.r2 || o.range.c1 > o.range.c2)
                    return std::nullopt;
                stack.push_back(o);
            } else if (base == 0x2A || base == 0x2B || base == 0x3C || base == 0x3D) {
                // A deleted reference has a known value, the reference error, so evaluation goes
                // on with it.
                stack.push_back(valueOperand(Value::ofError(kRef)));
            } else {
                return std::nullopt; // names, arrays, 3-D and shared references, tables
            }
        }
        // A complete formula leaves exactly one operand; an empty one leaves none and gives
        // nullopt.
        if (stack.size() != 1)
            return std::nullopt;
        return finalValue(ev, stack.back());
    } catch (const Unknown&) {
        // The lambdas throw Unknown because a return inside them could not end this function.
        return std::nullopt;
    }
}

} // namespace xls::eval
