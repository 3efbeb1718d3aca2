#pragma once
// Conversion of one field value between its record bytes and a dbf::Value. Knows the dBASE text
// forms of C, N, F, D and L fields; knows nothing of files (callers name the file in errors).

#include "dbf/codepage.h"
#include "dbf/field.h"

#include <string>
#include <string_view>

namespace dbf::codec {

// Writes `value` into `out` (field.length bytes), text in code page `page`. Returns an empty
// string on success, else why the value cannot be stored (out may then hold partial bytes;
// callers encode into scratch).
std::string encode(const FieldDescriptor& field, const Value& value, char* out, CodePage page);

// Reads the field bytes at `in`; false when they are not a valid value of the field's type.
// When `out` already holds text, a C field is decoded into that string's storage.
bool decode(const FieldDescriptor& field, const char* in, Value& out, CodePage page);

// The stored bytes of a C field at `in` with the trailing blanks (spaces, NULs) cut: what
// decode() turns into text, still in the table's code page.
std::string_view storedText(const FieldDescriptor& field, const char* in);

// The bytes at `in` as printable text for an error message.
std::string shown(const FieldDescriptor& field, const char* in);

} // namespace dbf::codec
