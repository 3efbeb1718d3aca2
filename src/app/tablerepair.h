#pragma once
// TableRepair: "Reparare tabele" of the data folder: every damaged table (records that fail the
// engine's checks, a wrong count, a torn tail) is repaired in place, the damaged file kept beside
// it, each dropped record listed (table, record number, why, its bytes as text) in a workbook in
// the data folder and in the change log, and the identifier counters resynchronised. It finds and
// repairs; asking the user and showing the outcome is RunTableRepair's (and the callers').
// A table whose header cannot be read is beyond it: it is named as a failure, never changed.

#include "platform/interaction.h"
#include "store/environment.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace app {

struct RepairedTable {
    QString file;     // the table's file name
    QString keptCopy; // full path of the damaged file kept beside it; empty when sound
    int kept = 0;     // records kept
    int dropped = 0;  // records left out (listed in the workbook and the log)
    QString failure;  // why the table could not be checked or repaired; empty otherwise
};

struct RepairOutcome {
    QList<RepairedTable> tables; // every table looked at, in name order
    QString workbook;            // the list of dropped records; empty when none was dropped
    bool repairedAny() const;
    bool failedAny() const;
};

// The ".dbf" files of `folder` (any letter case) whose records are damaged, by file name; only
// `table` (a file name, any letter case) when given. A table whose header cannot be read is listed
// too; one held by another program or refused by the system is not (a repair could not help).
QStringList FindDamagedTables(const QString& folder, const QString& table = {});

// Repairs the damaged tables of env.dataFolder (only `table` when given), then writes the list,
// the log rows and the counters. `now` names the kept copies and the workbook.
RepairOutcome RepairTables(const store::Environment& env, const QString& table = {},
                           const QDateTime& now = QDateTime::currentDateTime());

// The outcome in the program's words, for a message box or a terminal.
QString DescribeRepair(const RepairOutcome& outcome);

// The menu entry: repairs with the progress window up, then shows the outcome. True when a
// table was repaired.
bool RunTableRepair(const store::Environment& env, platform::Interaction& ui);

// A damaged-table guard for start-up: when a table of the data folder is damaged, asks whether to
// repair it (naming the tables); on "Da" repairs and shows the outcome. False when the user
// declined or a repair failed (start-up then fails as before), true otherwise.
bool OfferRepairAtStartup(const store::Environment& env, platform::Interaction& ui);

} // namespace app
