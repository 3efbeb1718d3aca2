#pragma once
// The table files of a data folder: creating the missing ones, packing, the weekly pack at
// start-up, resynchronising the identifier counters from the tables, and detaching a stale
// production index from a staged copy.

#include "sql/database.h"
#include "store/settings.h"

#include "dbf/field.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace store {

// For LOG, Contract, Parcele and Plati2 in this order: creates the table with its layout of
// store/schema.h when its file (any letter case) is absent. Existing files are left untouched.
// Returns the names of the tables created.
QStringList CreateMissingTables(Database& db);

// The type of a field as CREATE TABLE and ALTER TABLE name it: CHAR(n), DECIMAL(w,d) or DATE.
QString SqlFieldType(const dbf::FieldDescriptor& field);

// Removes the deleted records of the table file for good; needs the file exclusively.
// Throws DbError (for example when another program has the table open).
void PackTable(const QString& tableFile);

// Whole weeks between 30 December 1899 (a Saturday) and `now`: the number grows at midnight
// between Friday and Saturday.
qint64 WeekNumber(const QDateTime& now);

// When CONST/LASTPACK is not this week's number: writes it, then packs Contract, Parcele and
// Plati2 (not LOG). Calls `step` once per table either way. Returns whether it packed.
bool WeeklyPack(Database& db, const Settings& settings, const QDateTime& now,
                const std::function<void()>& step = {});

// Sets each counter of INDEX to one more than the largest identifier in its table (1 for an empty
// table): IDCON, IDPARC, IDLOG, IDPLATA.
void ResyncIdCounters(Database& db, const Settings& settings);

// Clears the production-index flag (header byte 28) of the table file and deletes the index file
// beside it (name without ".dbf" + ".mdx", any letter case). Does nothing when the file cannot
// be opened.
void DetachProductionIndex(const QString& tableFile);

} // namespace store
