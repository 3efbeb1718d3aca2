#pragma once
// The table statements the program runs itself rather than through SQLite, because they make,
// restructure or delete table files:
//   CREATE TABLE [IF NOT EXISTS] name (FIELD type, ...)
//   ALTER TABLE name ADD [COLUMN] FIELD type [, ADD ...] [, DROP [COLUMN] FIELD ...]
//   DROP TABLE [IF EXISTS] name
// name is Table or alias.Table; types CHAR(n) / CHARACTER(n) / VARCHAR(n) -> C(n),
// DECIMAL(w[,d]) / NUMERIC(w[,d]) -> N(w,d), DATE -> D, INTEGER -> N(11,0), SMALLINT -> N(6,0).
// Field names are identifiers of at most 10 characters, kept in upper case. Statements on
// temp.Name (SQLite's own temporary tables) are left to SQLite.

#include "dbf/field.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace store::sql {

struct TableName {
    std::string alias; // empty for the data folder
    std::string name;
};

struct CreateTable {
    TableName table;
    std::vector<dbf::FieldDescriptor> fields;
    bool ifNotExists = false;
};

struct AlterTable {
    TableName table;
    std::vector<dbf::FieldDescriptor> added;
    std::vector<std::string> dropped;
};

struct DropTable {
    TableName table;
    bool ifExists = false;
};

using TableStatement = std::variant<std::monostate, CreateTable, AlterTable, DropTable>;

// std::monostate for every other statement. Throws std::invalid_argument with a message fit to
// show when the statement is one of the above but malformed.
TableStatement parseTableStatement(std::string_view sql);

// True for names usable as table names and aliases: letters, digits and '_', not starting
// with a digit, at most 64 characters.
bool isTableIdentifier(std::string_view name);

} // namespace store::sql
