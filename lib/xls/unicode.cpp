/*
 * Converts strings between UTF-8, UTF-16 and the one- or two-byte characters of BIFF records.
 * Malformed input is not rejected: the UTF-8 and UTF-16 readers put U+FFFD in its place and go on
 * with the next byte or unit. BIFF characters are only widened, so surrogates pass through
 * unchecked.
 */
#include "xls/unicode.h"

#include "xls/bytes.h"

namespace xls {

std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            len = 2;
        } else if ((c >> 4) == 0xE) {
            len = 3;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
        } else {
            len = 0;
        }
        if (len > 1) {
            bool ok = i + len <= s.size();
            // The mask drops the length bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For C8 99, v
            // starts as 8 and becomes (8 << 6) | 0x19 = 0x219, the letter ș.
            char32_t v = c & (0x7F >> len);
            for (std::size_t k = 1; ok && k < len; ++k) {
                unsigned char d = static_cast<unsigned char>(s[i + k]);
                if ((d >> 6) != 0x2)
                    ok = false;
                v = (v << 6) | (d & 0x3F);
            }
            // The smallest code point each length may carry, indexed by len. It turns away
            // overlong forms such as C0 80, which would decode to 0.
            static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= minimum[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
            } else {
                // Only the lead byte is given up, so in E2 41 the letter A after it survives.
                len = 1;
            }
        } else if (len == 0) {
            len = 1;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

static void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the low half is consumed here
            // too.
            u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        appendUtf8(out, u);
    }
    return out;
}

std::string latin1ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // Without the unsigned cast, a byte from 0x80 up could be sign-extended into a huge code
    // point.
    for (char c : s)
        appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::u16string decodeBiffChars(std::string_view bytes, bool highByte) {
    std::u16string out;
    if (highByte) {
        out.reserve(bytes.size() / 2);
        // An odd byte at the end is ignored.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            out.push_back(static_cast<char16_t>(get16(bytes.data() + i)));
    } else {
        out.reserve(bytes.size());
        for (char c : bytes)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace xls
