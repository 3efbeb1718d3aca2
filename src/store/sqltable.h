#pragma once
// VirtualTable: what the SQL module knows of one registered table file: its path, the fields it
// was declared with, and the change set of the transaction writing it. Shared by the module
// callbacks and the cursors; it never holds the file open between statements.

#include "store/sqlchangeset.h"
#include "store/sqlvalue.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace store::sql {

struct VirtualTable : sqlite3_vtab {
    std::string path;
    std::string name; // as statements name it, for messages ("Contract", "tmp.Stoc")
    std::vector<dbf::FieldDescriptor> fields;
    std::vector<ColumnType> types;
    std::uint32_t lastCount = 0; // record count last seen, for the planner

    bool inTransaction = false;
    ChangeSet changes;
    std::vector<ChangeSet> savepoints; // by savepoint level

    ~VirtualTable() { sqlite3_free(zErrMsg); }

    // Stores an error message for SQLite to report; returns SQLITE_ERROR.
    int fail(const std::string& message) {
        sqlite3_free(zErrMsg);
        zErrMsg = sqlite3_mprintf("%s", message.c_str());
        return SQLITE_ERROR;
    }
};

} // namespace store::sql
