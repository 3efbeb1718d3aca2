#pragma once
// Code pages of table text: 1250 (Central European), which this program writes, and 1252
// (Western European), which tables of some other programs name in their language-driver byte.
// Comma-below ș ț Ș Ț are stored in 1250 as the cedilla letters it holds; any other character
// outside the code page is refused, never altered.

#include <optional>
#include <string>
#include <string_view>

namespace dbf {

enum class CodePage { Cp1250 = 1250, Cp1252 = 1252 };

// The code page a table's language-driver byte (header byte 29) names: 0x03, 0x57, 0x58 and 0x59
// name 1252; every other byte is read as 1250 (0xC8, and the 0 older programs left).
CodePage codePageOfDriver(unsigned char driver);

namespace codepage {
// UTF-8 to code page bytes; nullopt when a character cannot be held (or the UTF-8 is invalid).
std::optional<std::string> encode(CodePage page, std::string_view utf8);
// True when encode() would succeed.
bool canEncode(CodePage page, std::string_view utf8);
// Code page bytes to UTF-8 appended to `out` (every byte maps; undefined positions become
// U+FFFD).
void decodeAppend(CodePage page, std::string_view bytes, std::string& out);
// Code page bytes to UTF-16: one unit per byte (both code pages lie in the BMP), written to
// out[0 .. bytes.size()), mapped exactly as decodeAppend() maps them.
void decodeUtf16(CodePage page, std::string_view bytes, char16_t* out);
} // namespace codepage

// The program's own code page, 1250.
namespace cp1250 {
std::optional<std::string> encode(std::string_view utf8);
bool canEncode(std::string_view utf8);
std::string decode(std::string_view bytes);
void decodeAppend(std::string_view bytes, std::string& out);
void decodeUtf16(std::string_view bytes, char16_t* out);
} // namespace cp1250

} // namespace dbf
