#pragma once
// Code page 1250 (Central European) conversion for table text. Comma-below ș ț Ș Ț are stored as
// the cedilla letters 1250 holds; any other character outside 1250 is refused, never altered.

#include <optional>
#include <string>
#include <string_view>

namespace dbf::cp1250 {

// UTF-8 to 1250 bytes; nullopt when a character cannot be held (or the UTF-8 is invalid).
std::optional<std::string> encode(std::string_view utf8);
// True when encode() would succeed.
bool canEncode(std::string_view utf8);
// 1250 bytes to UTF-8 (every byte maps; undefined positions become U+FFFD).
std::string decode(std::string_view bytes);
// Same as decode(), appending to `out` (lets scans reuse one buffer).
void decodeAppend(std::string_view bytes, std::string& out);
// 1250 bytes to UTF-16: one unit per byte (every character of 1250 is in the BMP), written to
// out[0 .. bytes.size()), mapped exactly as decode() maps them.
void decodeUtf16(std::string_view bytes, char16_t* out);

} // namespace dbf::cp1250
