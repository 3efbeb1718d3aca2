#pragma once
// The SQLite module "dbf": each virtual table made with it is one dBASE table file. Reads open
// the file afresh per statement; writes collect in a change set per transaction and reach the
// file at commit in one atomic batch, an UPDATE with only the fields it sets. A writing
// transaction keeps the file open from its start to its end, so no restructure comes between
// its reads and its write. Registration and naming are the Database's business.

#include <string>

struct sqlite3;

namespace store::sql {

inline constexpr const char* ModuleName = "dbf";

struct ModuleState;

// Registers the module on a connection, sharing `state` (which must outlive it) among its
// tables; returns an SQLite result code.
int registerModule(sqlite3* db, ModuleState* state);

// The text between the parentheses of CREATE VIRTUAL TABLE ... USING dbf(...) for a file and the
// name statements give the table (both hex-encoded, so any path survives SQLite's tokenizer);
// `scratch` writes its batches without journal or sync (dbf::Table::Durability::Scratch).
std::string moduleArguments(const std::string& path, const std::string& name, bool scratch = false);

} // namespace store::sql
