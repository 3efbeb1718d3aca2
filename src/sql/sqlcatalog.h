#pragma once
// Catalog: which table files of the data folder and of the attached folders SQLite knows, under
// which names. It declares a virtual table per file, keeps the declarations in step with the
// files (new, removed or restructured by anyone), and runs the table statements (CREATE, ALTER
// and DROP TABLE) on the files. It runs no other statement.

#include "sql/sqlddl.h"

#include <QString>

#include <memory>
#include <set>
#include <string>

struct sqlite3;

namespace store::sql {

class Catalog {
public:
    Catalog(sqlite3* db, const QString& folder);
    ~Catalog();
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    // Throws DbError for a bad alias, one in use, or a missing folder. `scratch`: see
    // Database::attach.
    void attach(const std::string& alias, const QString& folder, bool scratch = false);
    void detach(const std::string& alias);

    // Before every statement: drops the declarations of vanished files and redeclares tables
    // whose fields changed.
    void checkRegistered();
    // Looks for new files in every folder (when a statement names an unknown table).
    void rescanAll();
    // Why a table named in an SQLite message cannot be used, when its file exists; else empty.
    std::string brokenReason(const std::string& message) const;
    // Names of the D fields of every declared table.
    std::set<std::string> dateFieldNames() const;
    // The file of alias.name (alias empty: the data folder) as found on disk; empty when none.
    std::string tablePath(const std::string& alias, const std::string& name);
    // ALTER or DROP TABLE of one of SQLite's own temporary tables (not a file).
    bool namesTemporaryTable(const QString& statement);

    void run(const CreateTable& statement);
    void run(const AlterTable& statement);
    void run(const DropTable& statement);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace store::sql
