#pragma once
// The library's own formula evaluator: computes the result of a formula of one sheet from the
// values of the cells it names, so that a workbook we write carries results every reader can
// show without recalculating. It reads BIFF8 tokens (.xls) and A1 text (.xlsx).
//
// Understood: numbers, texts, booleans, errors; references and ranges of the formula's own sheet;
// + - * / ^ & unary - + %, the six comparisons; SUM, IF, INT, N, SUMIF, ROUND, ROUNDUP,
// ROUNDDOWN, ABS, MIN, MAX, AVERAGE, COUNT, COUNTA, AND, OR, NOT, TRUE, FALSE, LEN, CONCATENATE.
// Anything else (another sheet, names, arrays, other functions) gives no result: the caller
// then leaves the formula to the spreadsheet application. Values follow the spreadsheet rules:
// an empty cell is 0 or "", a text that reads as a number counts as one in arithmetic, numbers in
// ranges are summed and other values skipped, errors pass through.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace xls::eval {

struct Value {
    enum class Kind : std::uint8_t { Empty, Number, Text, Boolean, Error };
    Kind kind = Kind::Empty;
    double number = 0; // Number; Boolean as 0/1
    std::string text;  // Text, UTF-8
    int error = 0;     // Error: the BIFF code (0x07 #DIV/0!, 0x0F #VALUE!, 0x2A #N/A ...)

    static Value ofNumber(double v) { return {Kind::Number, v, {}, 0}; }
    static Value ofText(std::string t) { return {Kind::Text, 0, std::move(t), 0}; }
    static Value ofBoolean(bool b) { return {Kind::Boolean, b ? 1.0 : 0.0, {}, 0}; }
    static Value ofError(int code) { return {Kind::Error, 0, {}, code}; }
};

constexpr int kDivZero = 0x07, kValue = 0x0F, kRef = 0x17, kNum = 0x24, kNa = 0x2A;

// The value of the cell at 0-based (row, column) of the formula's sheet; nothing when it cannot
// be known (a formula that has no result itself).
using CellReader = std::function<std::optional<Value>(int row, int column)>;

// The result of BIFF8 tokens `rgce`, or nothing when a token is not understood.
std::optional<Value> evaluateBiff(std::string_view rgce, const CellReader& cells);
// The result of A1 formula text (without "="), or nothing when it is not understood.
std::optional<Value> evaluateText(std::string_view text, const CellReader& cells);

} // namespace xls::eval
