#pragma once
// The Qt side of a statement: binding QVariant values, reading rows as QVariant (dates back as
// QDate), and the names and kinds of the result columns.

#include "sql/resultset.h"

#include <QVariantList>

#include <memory>
#include <set>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace store::sql {

struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// Binds the values in order: QString text, integers, double, bool as 0/1, QDate as ISO text
// (an invalid date as NULL), an invalid QVariant as NULL. Throws DbError on a count mismatch or
// a type that has no SQL form.
void bind(sqlite3_stmt* stmt, const QVariantList& values);

// Which result columns hold dates: columns of D fields, and MIN/MAX/COALESCE/IFNULL over one
// (named as SQLite names an expression without an alias) when a table has a D field so named.
std::vector<bool> dateColumns(sqlite3_stmt* stmt, const std::set<std::string>& dateFields);

// Names and the kinds known before the first row (from the declared column types).
ResultSet header(sqlite3_stmt* stmt, const std::vector<bool>& dates);

QVariantList readRow(sqlite3_stmt* stmt, const std::vector<bool>& dates);

ColumnKind kindOf(const QVariant& value);

} // namespace store::sql
