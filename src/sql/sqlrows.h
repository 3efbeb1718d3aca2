#pragma once
// Whole-record reads into ResultSet rows, for lists that show every row of a table: the values
// are decoded from the records as the SQL module would hand them to SQLite and readRow() would
// read them back (same QVariant types, '' for blank text, NULL for blank numbers and dates), but
// text goes from the table's code page straight to QString. Knows no statements and no ordering.

#include "sql/compactrows.h"
#include "sql/resultset.h"

#include "dbf/table.h"

#include <cstdint>
#include <vector>

namespace store::sql {

// The kind a column of this field has in a result (its declared SQL type).
ColumnKind kindOfField(const dbf::FieldDescriptor& field);

// Appends to `out.rows` the records `rowids` of `file`, in that order, with the fields
// `fields` (indexes into file.fields()). A record deleted or gone since the row ids were taken
// is left out. Throws dbf::DbError when a field holds garbage.
void readRecords(dbf::Table& file, const std::vector<int>& fields,
                 const std::vector<std::int64_t>& rowids, ResultSet& out);
// The same into the empty rows `out` laid out for `fields`, each text as UTF-8 kept once.
void readRecords(dbf::Table& file, const std::vector<int>& fields,
                 const std::vector<std::int64_t>& rowids, CompactRows& out);

} // namespace store::sql
