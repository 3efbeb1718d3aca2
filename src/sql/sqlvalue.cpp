/*
 * Converts values in both directions between table fields and SQLite. On write, fieldValue settles
 * NULL and hands the rest to one converter per kind of field; each returns an error text, or
 * nullopt once the output is set. On read, resultValue picks the SQLite result call from the kind
 * of value held and the column type. Numbers are rounded and measured as decimal text, because a
 * field's length limits the characters written and not the magnitude.
 */
#include "sql/sqlvalue.h"

#include "dbf/codepage.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace store::sql {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The order of the two calls matters: sqlite3_value_text may convert the value to UTF-8, and
// sqlite3_value_bytes then gives the length of that form. The view points into SQLite's own
// buffer, so it must not outlive the value.
std::string_view textOf(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, std::size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// A number written as text: digits with an optional sign, decimal point and exponent.
struct ParsedNumber {
    bool isInteger = false;
    std::int64_t integer = 0;
    double real = 0;
};

// Whole numbers are tried first, so a 64-bit integer keeps all its digits instead of passing
// through a double. One too large for 64 bits falls through to the double parse, as do texts with
// a point or exponent: "1.5e3" gives the real 1500.
std::optional<ParsedNumber> parseNumber(std::string_view s) {
    s = trimmed(s);
    // std::from_chars takes a leading minus but no leading plus.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    ParsedNumber n;
    const char* end = s.data() + s.size();
    if (s.find_first_of(".eE") == std::string_view::npos) {
        auto [p, ec] = std::from_chars(s.data(), end, n.integer);
        if (ec == std::errc() && p == end) {
            n.isInteger = true;
            n.real = double(n.integer);
            return n;
        }
    }
    auto [p, ec] = std::from_chars(s.data(), end, n.real);
    // Parsing must reach the end, so "12abc" is refused. The finite test is needed because
    // std::from_chars also reads "inf" and "nan".
    if (ec != std::errc() || p != end || !std::isfinite(n.real))
        return std::nullopt;
    return n;
}

std::string fixed(double x, int decimals) {
    std::array<char, 400> buf{};
    auto [p, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf.data(), p) : std::string();
}

// Builds the text from the integer itself, so large values are not altered by a double: 12 with
// two decimals gives "12.00".
std::string numericText(std::int64_t i, int decimals) {
    std::string s = std::to_string(i);
    if (decimals > 0)
        s += '.' + std::string(std::size_t(decimals), '0');
    return s;
}

// Quotes a value for an error message, cut to 40 bytes so that a long text does not swamp it.
std::string shown(std::string_view s) {
    constexpr std::size_t limit = 40;
    return '\'' + std::string(s.substr(0, limit)) + (s.size() > limit ? "...'" : "'");
}

// Brings integers, reals and numeric text to one ParsedNumber, then checks its written form
// against the field. Blank text becomes an empty value. NULL must be handled by the caller: here
// it would fall into the default case and be reported as binary.
std::optional<std::string> numericValue(sqlite3_value* v, const dbf::FieldDescriptor& field,
                                        dbf::Value& out) {
    ParsedNumber n;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        n.isInteger = true;
        n.integer = sqlite3_value_int64(v);
        n.real = double(n.integer);
        break;
    case SQLITE_FLOAT:
        n.real = sqlite3_value_double(v);
        if (!std::isfinite(n.real))
            return std::string("the value is not a finite number");
        break;
    case SQLITE_TEXT: {
        const auto text = textOf(v);
        if (trimmed(text).empty()) {
            out = std::monostate{};
            return std::nullopt;
        }
        const auto parsed = parseNumber(text);
        if (!parsed)
            return shown(text) + " is not a number";
        n = *parsed;
        break;
    }
    default:
        return std::string("a binary value cannot be stored in a number field");
    }
    const bool integerColumn = columnTypeOf(field) == ColumnType::Integer;
    std::string text;
    if (n.isInteger) {
        text = numericText(n.integer, field.decimals);
        if (integerColumn)
            out = n.integer;
        else
            out = double(n.integer);
    } else {
        // Rounding comes before the length check because a carry can add a digit: 999.995 in
        // N(6,2) becomes "1000.00", seven characters, and is refused.
        const double r = roundHalfAway(n.real, field.decimals);
        text = fixed(r, field.decimals);
        if (integerColumn) {
            // The limit lies just under 2^63, about 9.22e18; converting a double beyond the 64-bit
            // range to an integer is undefined, so the test must precede the cast.
            if (std::fabs(r) >= 9.2e18)
                return text + " does not fit N(" + std::to_string(field.length) + ",0)";
            out = std::int64_t(r);
        } else {
            out = r;
        }
    }
    // The sign and the decimal point count too: -12.50 needs a length of six.
    if (text.size() > std::size_t(field.length))
        return text + " does not fit N(" + std::to_string(field.length) + "," +
               std::to_string(field.decimals) + ")";
    return std::nullopt;
}

// Accepts numbers as well as text, since textOf has SQLite write them out. Text made of blanks
// alone ends as an empty string, not as the empty value that NULL gives.
std::optional<std::string> textValue(sqlite3_value* v, const dbf::FieldDescriptor& field,
                                     dbf::CodePage page, dbf::Value& out) {
    if (sqlite3_value_type(v) == SQLITE_BLOB)
        return std::string("a binary value cannot be stored in a text field");
    std::string_view text = textOf(v);
    // Trailing blanks go before the length check, so "AB   " fits a field of length 2.
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Stored, a NUL would end the text for every reader: it would come back cut.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        return "the text holds a NUL character (code 0) after " + shown(text.substr(0, nul)) +
               "; a text field cannot keep one";
    // The encoded form serves only to check the characters and the length; the output keeps the
    // UTF-8 text. Measuring the UTF-8 bytes instead would count an accented letter as two or more.
    const auto encoded = dbf::codepage::encode(page, text);
    if (!encoded)
        return shown(text) + " holds a character that code page " + std::to_string(int(page)) +
               " cannot store";
    if (encoded->size() > std::size_t(field.length))
        return "the text is " + std::to_string(encoded->size()) +
               " characters long and the field holds " + std::to_string(field.length);
    out = std::string(text);
    return std::nullopt;
}

// Numbers are refused rather than read as day counts; blank text clears the field.
std::optional<std::string> dateValue(sqlite3_value* v, dbf::Value& out) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::string("a date is written as text 'YYYY-MM-DD'");
    const auto text = trimmed(textOf(v));
    if (text.empty()) {
        out = std::monostate{};
        return std::nullopt;
    }
    const auto date = parseIsoDate(text);
    if (!date)
        return shown(text) + " is not a date (YYYY-MM-DD)";
    out = *date;
    return std::nullopt;
}

std::optional<std::string> logicalValue(sqlite3_value* v, dbf::Value& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v) != 0;
        return std::nullopt;
    case SQLITE_TEXT: {
        const auto text = trimmed(textOf(v));
        if (text.empty()) {
            out = std::monostate{};
            return std::nullopt;
        }
        // Clearing bit 0x20 turns a lower-case ASCII letter into its capital, so t and T compare
        // alike. Text "1" or "0" is refused, although the numbers 1 and 0 are accepted.
        const char c = char(text.front() & ~0x20);
        if (text.size() == 1 && (c == 'T' || c == 'Y' || c == 'F' || c == 'N')) {
            out = (c == 'T' || c == 'Y');
            return std::nullopt;
        }
        return shown(text) + " is not a logical value";
    }
    default:
        return std::string("a binary value cannot be stored in a logical field");
    }
}

// "YYYY-MM-DD" into out[10] without formatting calls; false for a year outside 0..9999 or
// parts that are not two digits (the dates a field holds always fit).
bool isoDigits(const dbf::Date& d, char* out) {
    // These ranges guarantee one character per digit expression below. No terminator is written,
    // so the caller must pass the length of 10.
    if (d.year < 0 || d.year > 9999 || d.month < 0 || d.month > 99 || d.day < 0 || d.day > 99)
        return false;
    const auto digit = [](int v) { return char('0' + v); };
    out[0] = digit(d.year / 1000);
    out[1] = digit(d.year / 100 % 10);
    out[2] = digit(d.year / 10 % 10);
    out[3] = digit(d.year % 10);
    out[4] = '-';
    out[5] = digit(d.month / 10);
    out[6] = digit(d.month % 10);
    out[7] = '-';
    out[8] = digit(d.day / 10);
    out[9] = digit(d.day % 10);
    return true;
}

} // namespace

ColumnType columnTypeOf(const dbf::FieldDescriptor& field) {
    switch (field.type) {
    case dbf::FieldType::Character:
        return ColumnType::Text;
    case dbf::FieldType::Date:
        return ColumnType::Date;
    case dbf::FieldType::Logical:
        return ColumnType::Logical;
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
        break;
    }
    // Any 18-digit number fits a signed 64-bit integer, whose maximum has 19 digits; longer fields
    // read as reals.
    return field.decimals == 0 && field.length <= 18 ? ColumnType::Integer : ColumnType::Real;
}

const char* declaredType(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
        return "TEXT";
    case ColumnType::Integer:
        return "INTEGER";
    case ColumnType::Real:
        return "REAL";
    case ColumnType::Date:
        return "DATE";
    case ColumnType::Logical:
        return "BOOLEAN";
    }
    return "TEXT";
}

void resultText(sqlite3_context* ctx, const std::string& text) {
    // Given a length, SQLite copies the bytes without a terminator and adds one (copying the
    // text again, into a larger buffer) the first time it is read as C text; given -1, it
    // measures the text and copies it with its NUL.
    if (std::memchr(text.data(), 0, text.size()) == nullptr)
        sqlite3_result_text(ctx, text.c_str(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// The column type decides between integer and real, whichever of the two the value holds, so a
// column gives one numeric type in all its rows. An empty value reaches the last two branches.
void resultValue(sqlite3_context* ctx, const dbf::Value& value, ColumnType type) {
    if (const auto* s = std::get_if<std::string>(&value)) {
        resultText(ctx, *s);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        if (type == ColumnType::Real)
            sqlite3_result_double(ctx, double(*i));
        else
            sqlite3_result_int64(ctx, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (type == ColumnType::Integer)
            sqlite3_result_int64(ctx, std::llround(*d));
        else
            sqlite3_result_double(ctx, *d);
    } else if (const auto* date = std::get_if<dbf::Date>(&value)) {
        char iso[10];
        // The digit writer covers the usual dates; one outside its ranges goes through the slower
        // isoDate.
        resultText(ctx, isoDigits(*date, iso) ? std::string(iso, 10) : isoDate(*date));
    } else if (const auto* b = std::get_if<bool>(&value)) {
        sqlite3_result_int(ctx, *b ? 1 : 0);
    } else if (type == ColumnType::Text) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    } else {
        sqlite3_result_null(ctx);
    }
}

// NULL empties a field of any type, and is settled here because the converters below do not expect
// it.
std::optional<std::string> fieldValue(sqlite3_value* value, const dbf::FieldDescriptor& field,
                                      dbf::CodePage page, dbf::Value& out) {
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        out = std::monostate{};
        return std::nullopt;
    }
    switch (field.type) {
    case dbf::FieldType::Character:
        return textValue(value, field, page, out);
    case dbf::FieldType::Date:
        return dateValue(value, out);
    case dbf::FieldType::Logical:
        return logicalValue(value, out);
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
        break;
    }
    return numericValue(value, field, out);
}

// Works on decimal digits because the binary value of 2.675 lies slightly below it, and scaling
// and rounding the double could lose the half. Infinities and NaN come back unchanged, and so does
// a number that already has few enough decimals.
double roundHalfAway(double x, int decimals) {
    if (!std::isfinite(x))
        return x;
    std::string s = shortestDecimal(x);
    const bool negative = !s.empty() && s.front() == '-';
    if (negative)
        s.erase(0, 1);
    const auto point = s.find('.');
    if (point == std::string::npos || s.size() - point - 1 <= std::size_t(decimals))
        return x;
    // Keep the integer digits and `decimals` decimals, then carry when the next digit is >= 5.
    std::string digits = s.substr(0, point) + s.substr(point + 1, std::size_t(decimals));
    const bool up = s[point + 1 + std::size_t(decimals)] >= '5';
    // For 9.995 and two decimals, the digits "999" become "000" as the carry runs off the left
    // end, and the inserted 1 makes them "1000".
    if (up) {
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[std::size_t(i)] == '9') {
                digits[std::size_t(i)] = '0';
            } else {
                ++digits[std::size_t(i)];
                break;
            }
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    // Counted from the right, so that a digit added by the carry lands in the integer part: "1000"
    // with two decimals splits into "10" and "00".
    const std::size_t intDigits = digits.size() - std::size_t(decimals);
    std::string text;
    if (negative)
        text.push_back('-');
    text.append(digits, 0, intDigits);
    if (decimals > 0) {
        text.push_back('.');
        text.append(digits, intDigits, std::string::npos);
    }
    double r = 0;
    std::from_chars(text.data(), text.data() + text.size(), r);
    return r == 0 ? 0.0 : r; // no negative zero
}

std::string shortestDecimal(double x) {
    // Fixed notation can need over 300 characters for very large or very small doubles, hence the
    // size.
    std::array<char, 400> buf{};
    auto [p, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf.data(), p) : std::string("0");
}

std::string isoDate(const dbf::Date& date) {
    std::array<char, 16> buf{};
    std::snprintf(buf.data(), buf.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
    return buf.data();
}

std::optional<dbf::Date> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // Returns -1 for a non-digit, which the range tests below reject along with zero. Signs and
    // blanks inside the parts are refused the same way.
    auto number = [&](std::size_t from, std::size_t n) {
        int v = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return std::nullopt;
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month was checked above, so the index is in range. 2000-02-29 passes, being divisible by
    // 400; 1900-02-29 does not.
    if (d > days[m - 1] + (m == 2 && leap ? 1 : 0))
        return std::nullopt;
    return dbf::Date{y, m, d};
}

} // namespace store::sql
