#pragma once
// VirtualTable: what the SQL module knows of one registered table file: its path, the fields it
// was declared with, and the change set of the transaction writing it. Shared by the module
// callbacks and the cursors. It holds the file open for one statement, or, while a transaction
// writes the table, from its first read to its commit: the open file keeps others from
// restructuring the table meanwhile, and its writers' lock keeps other writers (not readers)
// waiting, so what the transaction read is what it changes. It never holds it after that.

#include "sql/sqlchangeset.h"
#include "sql/sqllookupindex.h"
#include "sql/sqlvalue.h"

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace store::sql {

class HashIndex;
struct VirtualTable;

// Where a transaction writing a table stands, for an observer: it starts (before its first read
// of the table) or its changes are about to reach the file (after every read).
enum class WriteStage { Start, Commit };

// What the tables of one connection share: the statement running now. A table keeps its open
// file and its hash indexes for that statement only; endStatement() lets go of them, so no file
// stays open between statements (except a writing transaction's, until it ends). Its lookup
// indexes stay, checked against the file's stamp by the next statement using them.
struct ModuleState {
    std::uint64_t statement = 1;
    std::set<VirtualTable*> tables;
    // Called with the table's name at each stage of a write; empty by default.
    std::function<void(WriteStage, const std::string& table)> observer;
    // How long a transaction waits for another writer of a table it is about to write; when
    // that runs out, the whole transaction is to be undone (set here), so that two transactions
    // waiting for each other's tables never wait forever and none writes half of its changes.
    std::chrono::milliseconds writePatience = dbf::locks::kOpenWait;
    bool undoTransaction = false;
    // Lookups that the connection's user said will repeat: (table as statements name it, in
    // lower case; field in upper case). Their first lookup builds the lasting index.
    std::set<std::pair<std::string, std::string>> expectedLookups;
    bool lookupsExpected(const VirtualTable& table, int column) const;
    void endStatement();
};

// Equality lookups of one statement on one column (SQLite reopens a subquery's cursor for every
// run, so they are counted here rather than in the cursor).
struct Lookups {
    int column = -1;
    std::uint64_t colUsed = 0;
    int count = 0;
    std::shared_ptr<HashIndex> index;
};

struct VirtualTable : sqlite3_vtab {
    std::string path;
    std::string name; // as statements name it, for messages ("Contract", "tmp.Stoc")
    std::vector<dbf::FieldDescriptor> fields;
    std::vector<ColumnType> types;
    dbf::CodePage codePage = dbf::CodePage::Cp1250;
    bool scratch = false;        // a work table's file: batches without journal or sync
    std::uint32_t lastCount = 0; // record count last seen, for the planner
    ModuleState* state = nullptr;

    // The file and the lookups of the running statement.
    std::shared_ptr<dbf::Table> file;
    std::uint64_t fileStatement = 0;
    std::vector<Lookups> lookups;
    std::shared_ptr<dbf::Table> openFile();
    Lookups& lookupsFor(int column, std::uint64_t colUsed);
    // The stamp of the running statement's file, read once per statement, when first asked.
    const dbf::ChangeStamp& stampNow();
    std::optional<dbf::ChangeStamp> stamp;

    // The equality indexes this connection keeps across statements (see LookupIndexes).
    LookupIndexes lasting;
    // Throws when `opened` no longer has the fields the table was declared with.
    void requireDeclaredFields(const dbf::Table& opened) const;

    bool inTransaction = false;
    // Open and reserved for writing from the transaction's start to its end.
    std::shared_ptr<dbf::Table> held;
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
