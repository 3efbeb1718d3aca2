/*
 * Code pages 1250 (Central European, the program's own) and 1252 (Western European, which some
 * other programs' tables name in their language-driver byte) <-> UTF-8 for the text of table
 * fields.
 *
 * Bytes 0x00-0x7F are ASCII in both. Bytes 0x80-0xFF map through a table per code page; the
 * positions that hold no character (1250: 0x81 0x83 0x88 0x90 0x98; 1252: 0x81 0x8D 0x8F 0x90
 * 0x9D) read as U+FFFD. Romanian comma-below letters U+0218-U+021B are not in 1250: they are
 * written as the cedilla letters 0xAA 0xBA 0xDE 0xFE, which is how every program on these tables
 * has always stored them. 1252 holds neither form. Any other character that the code page cannot
 * hold makes encode() fail; nothing is ever replaced silently.
 *
 * Called by the field codec for every C field read or written, and by the program's own checks of
 * typed text (canEncode).
 */
#include "dbf/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace dbf {
namespace {

using HighTable = std::array<std::uint16_t, 128>;

constexpr HighTable kHigh1250 = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, //
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

constexpr HighTable kHigh1252 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, //
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, //
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, //
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, //
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, //
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, //
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, //
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, //
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, //
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, //
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF, //
};

struct Pair {
    std::uint32_t code;
    unsigned char byte;
};

// Every code point above 0x7F that a code page holds, sorted (for 1250 plus the comma-below
// letters).
struct ReverseTable {
    std::array<Pair, 128 + 4> pairs{};
    std::size_t size = 0;
    ReverseTable(const HighTable& high, bool commaBelow) {
        for (std::size_t i = 0; i < high.size(); ++i) {
            if (high[i] != 0xFFFD) {
                pairs[size++] = {high[i], static_cast<unsigned char>(0x80 + i)};
            }
        }
        if (commaBelow) {
            pairs[size++] = {0x0218, 0xAA}; // Ș -> Ş
            pairs[size++] = {0x0219, 0xBA}; // ș -> ş
            pairs[size++] = {0x021A, 0xDE}; // Ț -> Ţ
            pairs[size++] = {0x021B, 0xFE}; // ț -> ţ
        }
        std::sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(size),
                  [](const Pair& a, const Pair& b) { return a.code < b.code; });
    }
    int find(std::uint32_t code) const {
        const auto* end = pairs.begin() + static_cast<std::ptrdiff_t>(size);
        const auto* it = std::lower_bound(
            pairs.begin(), end, code, [](const Pair& p, std::uint32_t c) { return p.code < c; });
        return it != end && it->code == code ? it->byte : -1;
    }
};

// The UTF-8 form of each high byte, computed once: decode() copies it without branching on the
// code point.
struct Utf8Table {
    std::array<std::array<char, 3>, 128> bytes{};
    std::array<unsigned char, 128> lengths{};
    explicit Utf8Table(const HighTable& high) {
        for (std::size_t i = 0; i < high.size(); ++i) {
            const std::uint32_t c = high[i];
            if (c < 0x800) {
                bytes[i] = {static_cast<char>(0xC0 | (c >> 6)),
                            static_cast<char>(0x80 | (c & 0x3F)), 0};
                lengths[i] = 2;
            } else {
                bytes[i] = {static_cast<char>(0xE0 | (c >> 12)),
                            static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                            static_cast<char>(0x80 | (c & 0x3F))};
                lengths[i] = 3;
            }
        }
    }
};

struct Charset {
    const HighTable& high;
    ReverseTable reverse;
    Utf8Table utf8;
    Charset(const HighTable& h, bool commaBelow)
        : high(h)
        , reverse(h, commaBelow)
        , utf8(h) {}
};

const Charset& charset(CodePage page) {
    static const Charset cp1250(kHigh1250, true);
    static const Charset cp1252(kHigh1252, false);
    return page == CodePage::Cp1252 ? cp1252 : cp1250;
}

// Reads one code point from valid UTF-8 at s[i]; returns false on malformed input.
bool nextCodePoint(std::string_view s, std::size_t& i, std::uint32_t& code) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        code = b0;
        ++i;
        return true;
    }
    int extra = 0;
    std::uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        code = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        code = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        code = b0 & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            return false;
        }
        code = (code << 6) | (b & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

} // namespace

CodePage codePageOfDriver(unsigned char driver) {
    switch (driver) {
    case 0x03: // Windows ANSI
    case 0x57: // ANSI
    case 0x58: // Western European ANSI
    case 0x59: // Spanish ANSI
        return CodePage::Cp1252;
    default:
        return CodePage::Cp1250;
    }
}

namespace codepage {

std::optional<std::string> encode(CodePage page, std::string_view utf8) {
    const ReverseTable& reverse = charset(page).reverse;
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::uint32_t code = 0;
        if (!nextCodePoint(utf8, i, code)) {
            return std::nullopt;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
            continue;
        }
        const int byte = reverse.find(code);
        if (byte < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

bool canEncode(CodePage page, std::string_view utf8) {
    const ReverseTable& reverse = charset(page).reverse;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::uint32_t code = 0;
        if (!nextCodePoint(utf8, i, code)) {
            return false;
        }
        if (code >= 0x80 && reverse.find(code) < 0) {
            return false;
        }
    }
    return true;
}

void decodeAppend(CodePage page, std::string_view bytes, std::string& out) {
    // Most text is ASCII: test eight bytes at a time for a byte with the high bit set.
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0) {
            break;
        }
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
        ++i;
    }
    if (i == bytes.size()) {
        out.append(bytes);
        return;
    }
    std::size_t high = 0;
    for (std::size_t k = i; k < bytes.size(); ++k) {
        high += static_cast<unsigned char>(bytes[k]) >= 0x80;
    }
    const Utf8Table& table = charset(page).utf8;
    const std::size_t start = out.size();
    out.resize(start + bytes.size() + 2 * high);
    char* p = out.data() + start;
    std::memcpy(p, bytes.data(), i);
    p += i;
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            *p++ = static_cast<char>(b);
        } else {
            const std::size_t k = b - 0x80u;
            std::memcpy(p, table.bytes[k].data(), table.lengths[k]);
            p += table.lengths[k];
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void decodeUtf16(CodePage page, std::string_view bytes, char16_t* out) {
    const HighTable& high = charset(page).high;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b < 0x80 ? static_cast<char16_t>(b) : static_cast<char16_t>(high[b - 0x80u]);
    }
}

} // namespace codepage

namespace cp1250 {

std::optional<std::string> encode(std::string_view utf8) {
    return codepage::encode(CodePage::Cp1250, utf8);
}
bool canEncode(std::string_view utf8) {
    return codepage::canEncode(CodePage::Cp1250, utf8);
}
std::string decode(std::string_view bytes) {
    std::string out;
    codepage::decodeAppend(CodePage::Cp1250, bytes, out);
    return out;
}
void decodeAppend(std::string_view bytes, std::string& out) {
    codepage::decodeAppend(CodePage::Cp1250, bytes, out);
}
void decodeUtf16(std::string_view bytes, char16_t* out) {
    codepage::decodeUtf16(CodePage::Cp1250, bytes, out);
}

} // namespace cp1250
} // namespace dbf
