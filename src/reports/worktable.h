#pragma once
// WorkTable: a dBASE work table of a report, created in the program folder under a numbered name
// (prefix + N + extension) and attached to the connection. It is dropped, its file removed and
// its folder detached when the object goes, on every path, also when a statement failed.
// It never touches the tables of the data folder.

#include "sql/database.h"
#include "store/environment.h"

#include <QString>

namespace reports {

// The number a work table column DECIMAL(w, decimals) gives back for `value`: the value rounded
// half away from zero at `decimals` places of its shortest decimal text.
double storedDecimal(double value, int decimals);

class WorkTable {
public:
    // columns: the CREATE TABLE column list, e.g. "NUME CHAR(80), SUMA DECIMAL(10,2)".
    // Throws ReportError when no name is free, the engine's error when the table cannot be made.
    WorkTable(store::Database& db, const store::Environment& env, const QString& prefix,
              const QString& extension, const QString& columns);
    ~WorkTable();
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;

    // The name statements use: alias.Base.
    const QString& name() const { return m_name; }
    // Keeps the file in the program folder when the object goes (it is still detached).
    void keepFile() { m_keep = true; }

private:
    store::Database& m_db;
    QString m_alias;
    QString m_name;
    QString m_file;
    bool m_keep = false;
};

} // namespace reports
