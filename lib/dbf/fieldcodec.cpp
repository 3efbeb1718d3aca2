/*
 * Field values <-> record bytes.
 *
 *   C(n)    text in the table's code page (1250 or 1252), left-aligned, space padded; read
 *           right-trimmed (spaces and NULs); longer than n bytes or holding a character the code
 *           page lacks -> refused.
 *   N(w,d)  ASCII number right-aligned in w bytes, '.' point, exactly d decimals, sign counted in
 *           w; all blanks = empty. Written rounded half away from zero at d decimals (decided on
 *           the shortest decimal form of the double, so 2.675 gives 2.68); a value that needs
 *           more than w bytes is refused, never replaced by '*'. Read: d = 0 -> int64 (double
 *           when the text has a fraction or does not fit 64 bits), d > 0 -> double.
 *   F(w,d)  same as N; an exponent (1.5E+12) is read too.
 *   D       'YYYYMMDD'; blank, "0" and "00000000" = empty; any other text must be a real date.
 *   L       T t Y y = true, F f N n = false, '?' blank or NUL = empty.
 *
 * Called by table.cpp (records), journal.cpp (batches) and restructure.cpp (conversions).
 */
#include "dbf/fieldcodec.h"

#include "dbf/codepage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace dbf::codec {
namespace {

// NUL counts as blank alongside the space, so a field padded or filled with zero bytes reads like
// one filled with spaces.
bool isBlank(char c) {
    return c == ' ' || c == '\0';
}

// End of the text in [b, e) once trailing blanks are cut; eight bytes at a time over the long
// blank tails of wide character fields.
const char* trimEnd(const char* b, const char* e) {
    // Eight space bytes as one word. All its bytes are equal, so the comparison gives the same
    // answer on either byte order.
    constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
    // In a 20-byte field holding "Ion", two rounds cut the end from 20 to 12 and then to 4, and
    // the byte loop below removes the last space. The length test keeps the read from starting
    // before b.
    while (e - b >= 8) {
        std::uint64_t word = 0;
        // memcpy, because e - 8 may have any alignment.
        std::memcpy(&word, e - 8, 8);
        if (word != kSpaces) {
            break;
        }
        e -= 8;
    }
    // Finishes the tails the word test cannot take: fewer than eight bytes left, or a tail with
    // NULs in it. The test against b ends the loop on a field that is entirely blank, giving an
    // empty range.
    while (e > b && isBlank(e[-1])) {
        --e;
    }
    return e;
}

// The month must already be 1 to 12, since it indexes the array. February has 29 days in 2024 and
// 2000, but 28 in 1900.
int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) {
        return 29;
    }
    return days[static_cast<std::size_t>(month - 1)];
}

// The order of the tests matters: the month is checked before daysInMonth() uses it as an index.
// The year limit also guarantees that encodeDate() can write the year in four digits.
bool validDate(const Date& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month);
}

// Right-aligns `text` in `out` of `width` bytes; false when it does not fit.
bool rightAlign(std::string_view text, char* out, int width) {
    // Checked before anything is written, so a refusal leaves out untouched.
    if (std::ssize(text) > width) {
        return false;
    }
    const std::size_t pad = static_cast<std::size_t>(width) - text.size();
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, text.data(), text.size());
    return true;
}

// Decimal text of `value` rounded half away from zero to `decimals` places.
std::string formatDecimal(double value, int decimals) {
    // Fixed notation without a precision gives the shortest digits that read back as the same
    // double. The longest results, over 300 characters for the largest and smallest magnitudes,
    // still fit in 400.
    std::array<char, 400> buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    std::string s(buf.data(), res.ptr);
    bool negative = false;
    // The sign is set aside so that rounding works on the magnitude alone, which is what makes
    // halves go away from zero for negative values too.
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.erase(0, 1);
    }
    const auto dot = s.find('.');
    std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    const auto keep = static_cast<std::size_t>(decimals);
    // The first dropped digit alone decides, and it has to be looked at before the resize cuts it
    // off. For 2.675 at 2 decimals, frac is "675" and frac[2] is '5', so it rounds up.
    bool up = frac.size() > keep && frac[keep] >= '5';
    // Cuts extra decimals or pads missing ones with zeros: 1.5 at 3 decimals gives "500".
    frac.resize(keep, '0');
    if (up) {
        // The carry runs over whole and fractional digits as one string, so it can cross the
        // point. 2.675 becomes "267", then "268", and is split again into "2" and "68".
        std::string digits = whole + frac;
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                up = false;
                break;
            }
        }
        // Still set only when every digit was a 9: 9.995 at 2 decimals goes from "999" to "000",
        // then "1000", which splits into "10" and "00".
        if (up) {
            digits.insert(digits.begin(), '1');
        }
        whole = digits.substr(0, digits.size() - keep);
        frac = digits.substr(digits.size() - keep);
    }
    // A negative value that rounds to nothing loses its sign: -0.004 at 2 decimals is written as
    // 0.00, not -0.00.
    const bool zero = std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; }) &&
                      std::all_of(frac.begin(), frac.end(), [](char c) { return c == '0'; });
    std::string out = negative && !zero ? "-" : "";
    out += whole;
    if (keep > 0) {
        out += '.';
        out += frac;
    }
    return out;
}

std::string tooWide(const FieldDescriptor& f, std::string_view text) {
    return "value " + std::string(text) + " does not fit field " + f.name + " N(" +
           std::to_string(f.length) + "," + std::to_string(f.decimals) + ")";
}

// Returns an empty string on success, otherwise the reason. Empty values never get here, because
// encode() blanks the field for them first.
std::string encodeNumber(const FieldDescriptor& f, const Value& value, char* out) {
    std::string text;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        std::array<char, 24> buf{};
        text.assign(buf.data(), std::to_chars(buf.data(), buf.data() + buf.size(), *i).ptr);
        // An integer gets its zero decimals as text instead of passing through double, so large
        // values stay exact: 5 in N(8,2) becomes "5.00".
        if (f.decimals > 0) {
            text += '.';
            text.append(static_cast<std::size_t>(f.decimals), '0');
        }
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d)) {
            return "field " + f.name + " cannot hold a value that is not a finite number";
        }
        text = formatDecimal(*d, f.decimals);
    } else {
        // With numbers handled above and empty values handled by the caller, only text, a date or
        // a logical value can remain.
        return "field " + f.name + " holds numbers, not " +
               (std::holds_alternative<std::string>(value) ? "text"
                : std::holds_alternative<Date>(value)      ? "a date"
                                                           : "a logical value");
    }
    // The width is checked on the finished text, so rounding, point and sign all count: -1234.50
    // needs 8 bytes.
    if (!rightAlign(text, out, f.length)) {
        return tooWide(f, text);
    }
    return {};
}

// Up to 15 digits make an integer below 2^53, held exactly by a double, as is every power of ten
// up to 10^22.
constexpr std::size_t kExactDigits = 15;
constexpr double kPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool decodeNumber(const FieldDescriptor& f, const char* in, Value& out) {
    const char* b = in;
    const char* e = in + f.length;
    while (b < e && isBlank(*b)) {
        ++b;
    }
    while (e > b && isBlank(e[-1])) {
        --e;
    }
    if (b == e) {
        out = std::monostate{};
        return true;
    }
    const char* p = b;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    std::uint64_t whole = 0;
    bool overflow = false;
    // Every digit, the fraction's too, for the exact conversion below.
    std::uint64_t mantissa = 0;
    int fractionDigits = 0;
    while (p < e && *p >= '0' && *p <= '9') {
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        if (whole > (UINT64_MAX - digit) / 10) {
            overflow = true;
        } else {
            whole = whole * 10 + digit;
        }
        ++p;
    }
    std::size_t count = static_cast<std::size_t>(p - digits);
    bool fraction = false;
    if (p < e && *p == '.') {
        ++p;
        const char* f0 = p;
        while (p < e && *p >= '0' && *p <= '9') {
            ++p;
        }
        count += static_cast<std::size_t>(p - f0);
        if (count <= kExactDigits) {
            mantissa = whole;
            for (const char* q = f0; q < p; ++q) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
            }
            fractionDigits = static_cast<int>(p - f0);
        }
        fraction = p > f0;
    }
    if (p != e || count == 0) {
        // dBASE IV writes very large or small F values with an exponent (1.5E+12).
        if (f.type == FieldType::Float && count > 0 && p < e && (*p == 'E' || *p == 'e')) {
            double value = 0;
            const char* start = *b == '+' ? b + 1 : b;
            const auto res = std::from_chars(start, e, value);
            if (res.ec == std::errc() && res.ptr == e) {
                out = value;
                return true;
            }
        }
        return false;
    }
    if (f.decimals == 0 && !fraction && !overflow) {
        if (!negative && whole <= static_cast<std::uint64_t>(INT64_MAX)) {
            out = static_cast<std::int64_t>(whole);
            return true;
        }
        if (negative && whole <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
            out = whole == static_cast<std::uint64_t>(INT64_MAX) + 1
                      ? INT64_MIN
                      : -static_cast<std::int64_t>(whole);
            return true;
        }
    }
    if (fraction && count <= kExactDigits) {
        // Both the digits and the power of ten are exact doubles, so the one rounding of the
        // division gives the double nearest the decimal text, the same one from_chars finds.
        const double value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
        out = negative ? -value : value;
        return true;
    }
    double value = 0;
    const char* start = *b == '+' ? b + 1 : b;
    const auto res = std::from_chars(start, e, value);
    if (res.ec != std::errc() || res.ptr != e) {
        return false;
    }
    out = value;
    return true;
}

std::string encodeDate(const FieldDescriptor& f, const Value& value, char* out) {
    const auto* d = std::get_if<Date>(&value);
    if (d == nullptr) {
        return "field " + f.name + " holds dates";
    }
    if (!validDate(*d)) {
        return "field " + f.name + " cannot hold the date " + std::to_string(d->year) + "-" +
               std::to_string(d->month) + "-" + std::to_string(d->day);
    }
    const int parts[3] = {d->year, d->month, d->day};
    const int widths[3] = {4, 2, 2};
    char* p = out;
    for (int k = 0; k < 3; ++k) {
        int v = parts[k];
        // Fills each part from its last digit backwards, which supplies the leading zeros: month 3
        // becomes "03".
        for (int i = widths[k] - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        p += widths[k];
    }
    return {};
}

// Blanks are trimmed on both sides, so a lone "0" counts as empty wherever it stands in the field.
// When it returns false, out is unchanged.
bool decodeDate(const FieldDescriptor& f, const char* in, Value& out) {
    const char* b = in;
    const char* e = in + f.length;
    while (b < e && isBlank(*b)) {
        ++b;
    }
    while (e > b && isBlank(e[-1])) {
        --e;
    }
    const std::string_view text(b, static_cast<std::size_t>(e - b));
    if (text.empty() || text == "0" || text == "00000000") {
        out = std::monostate{};
        return true;
    }
    if (text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            v = v * 10 + (text[at + i] - '0');
        }
        return v;
    };
    // "20240229" splits into 2024, 2 and 29 and is accepted; "20230229" fails the check below.
    const Date d{num(0, 4), num(4, 2), num(6, 2)};
    if (!validDate(d)) {
        return false;
    }
    out = d;
    return true;
}

} // namespace

std::string encode(const FieldDescriptor& f, const Value& value, char* out, CodePage page) {
    const auto width = static_cast<std::size_t>(f.length);
    // Handled ahead of the type, so an empty value is stored as spaces in a field of any type.
    if (std::holds_alternative<std::monostate>(value)) {
        std::memset(out, ' ', width);
        return {};
    }
    switch (f.type) {
    case FieldType::Character: {
        const auto* s = std::get_if<std::string>(&value);
        if (s == nullptr) {
            return "field " + f.name + " holds text";
        }
        const auto bytes = codepage::encode(page, *s);
        if (!bytes) {
            return "the text for field " + f.name + " holds a character that code page " +
                   std::to_string(static_cast<int>(page)) + " cannot store: \"" + *s + "\"";
        }
        // The length is compared after conversion, in stored bytes: "Șir" takes 4 bytes in UTF-8
        // but 3 in code page 1250, so it fits C(3).
        if (bytes->size() > width) {
            return "the text for field " + f.name + " is longer than its " +
                   std::to_string(f.length) + " characters: \"" + *s + "\"";
        }
        std::memcpy(out, bytes->data(), bytes->size());
        std::memset(out + bytes->size(), ' ', width - bytes->size());
        return {};
    }
    case FieldType::Numeric:
    case FieldType::Float:
        return encodeNumber(f, value, out);
    case FieldType::Date:
        return encodeDate(f, value, out);
    case FieldType::Logical: {
        const auto* b = std::get_if<bool>(&value);
        if (b == nullptr) {
            return "field " + f.name + " holds logical values";
        }
        out[0] = *b ? 'T' : 'F';
        return {};
    }
    }
    return "field " + f.name + " has an unknown type";
}

// A blank C field gives an empty string, while blank N, F, D and L fields give the empty value, so
// isEmpty() is false for blank text.
bool decode(const FieldDescriptor& f, const char* in, Value& out, CodePage page) {
    switch (f.type) {
    case FieldType::Character: {
        const char* e = trimEnd(in, in + f.length);
        // A value that already holds text keeps its storage (scans decode into one value).
        auto* s = std::get_if<std::string>(&out);
        if (s != nullptr) {
            s->clear();
        } else {
            s = &out.emplace<std::string>();
        }
        codepage::decodeAppend(page, std::string_view(in, static_cast<std::size_t>(e - in)), *s);
        return true;
    }
    case FieldType::Numeric:
    case FieldType::Float:
        return decodeNumber(f, in, out);
    case FieldType::Date:
        return decodeDate(f, in, out);
    case FieldType::Logical:
        // Only the first byte of the field is looked at.
        switch (in[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            out = true;
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            out = false;
            return true;
        case '?':
        case ' ':
        case '\0':
            out = std::monostate{};
            return true;
        default:
            return false;
        }
    }
    return false;
}

// The view points into the caller's record bytes, so it lasts only as long as they do.
std::string_view storedText(const FieldDescriptor& f, const char* in) {
    return {in, static_cast<std::size_t>(trimEnd(in, in + f.length) - in)};
}

std::string shown(const FieldDescriptor& f, const char* in) {
    std::string s;
    // The limit is tested before each byte is added and an escape adds four characters, so the
    // result can reach 43.
    for (int i = 0; i < f.length && s.size() < 40; ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c >= 0x20 && c < 0x7F) {
            s.push_back(static_cast<char>(c));
        } else {
            static const char hex[] = "0123456789ABCDEF";
            s += "\\x";
            s.push_back(hex[c >> 4]);
            s.push_back(hex[c & 15]);
        }
    }
    return s;
}

} // namespace dbf::codec
