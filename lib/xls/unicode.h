#pragma once
// Conversions between UTF-8 (the library's text) and the UTF-16 / Latin-1 forms of BIFF8 strings.
// Invalid UTF-8 becomes U+FFFD; unpaired surrogates become U+FFFD.

#include <string>
#include <string_view>

namespace xls {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);
// BIFF8 "compressed" strings hold the low bytes of UTF-16 units, that is Latin-1.
std::string latin1ToUtf8(std::string_view latin1);
// Reads `count` characters stored as bytes (compressed) or UTF-16LE units.
std::u16string decodeBiffChars(std::string_view bytes, bool highByte);

} // namespace xls
