#pragma once
// Value conversion between the dBASE fields and SQLite: how a field reads in SQL (its column type
// and value) and how an SQL value is checked and turned into a field value on write. Knows no
// tables and no statements.

#include "dbf/codepage.h"
#include "dbf/field.h"

#include <optional>
#include <string>

struct sqlite3_context;
struct sqlite3_value;

namespace store::sql {

// How a field appears in SQL. The declared type names are the ones sqlite3_column_decltype
// reports; Date columns hold ISO text "YYYY-MM-DD".
enum class ColumnType { Text, Integer, Real, Date, Logical };

ColumnType columnTypeOf(const dbf::FieldDescriptor& field);
const char* declaredType(ColumnType type);

// Sets the SQL value of a field value read from a table (blank C -> '', blank N/D -> NULL).
void resultValue(sqlite3_context* ctx, const dbf::Value& value, ColumnType type);
// Sets a text result, handed over NUL-terminated: SQLite then keeps its copy terminated, so a
// reader's sqlite3_column_text needs no second copy. A text holding a NUL goes by its length.
void resultText(sqlite3_context* ctx, const std::string& text);

// Checks an SQL value against a field of a table whose texts are in code page `page` and
// converts it. Returns an error text (without the table name) when the value does not fit; `out`
// is then unspecified.
std::optional<std::string> fieldValue(sqlite3_value* value, const dbf::FieldDescriptor& field,
                                      dbf::CodePage page, dbf::Value& out);

// Rounds half away from zero to `decimals` decimals, on the shortest decimal form of x (so that
// 2.675 rounds to 2.68).
double roundHalfAway(double x, int decimals);

// The shortest decimal text that reads back as x, in fixed notation ("3.75", "-0.5", "12").
std::string shortestDecimal(double x);

// ISO text of a date, "YYYY-MM-DD".
std::string isoDate(const dbf::Date& date);
// Parses "YYYY-MM-DD" (an actual calendar date); nullopt otherwise.
std::optional<dbf::Date> parseIsoDate(std::string_view text);

} // namespace store::sql
