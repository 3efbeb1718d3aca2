#pragma once
// LegacyConversion: turns the legacy contract table (Contracte.dbf, one row per parcel with the
// contract's data repeated) into rows of Contract and Parcele, all or nothing.
//
// The rows are written into copies of Contract and Parcele in a staging folder inside the data
// folder; only when every row and the surface totals are there is a commit mark written, then the
// copies replace the tables and Contracte.dbf is deleted. An interruption before the mark leaves
// every table as it was (the staging folder is discarded at the next run); one after it is
// finished at the next run. May not change the layout of any table.

#include "sql/database.h"
#include "store/settings.h"

#include <QString>

#include <functional>

namespace store {

struct ParcelNumber {
    qint64 number = 0; // the leading decimal digits; 0 when there are none
    QString detail;    // the rest, upper case, one leading separator and the blanks dropped
};

// "45A" -> 45 "A"; "46 / b" -> 46 "B"; "x7" -> 0 "X7".
ParcelNumber SplitParcelNumber(const QString& text);

class LegacyConversion {
public:
    LegacyConversion(Database& db, const Settings& settings);

    // Progress: the row count once known, then one step per row; a pump after every statement.
    std::function<void(int rows)> started;
    std::function<void()> rowDone;
    std::function<void()> pump;
    // Called before the inserts of each row (0-based); it may throw to interrupt the conversion.
    std::function<void(int row)> beforeRow;

    // Finishes or discards what an interrupted run left. Returns true when it found a staging
    // folder.
    bool recover();
    // Converts when Contracte.dbf exists (after recover()); returns whether it converted.
    bool run();

    static QString stagingFolderName(); // inside the data folder

private:
    QString stagingFolder() const;
    QString commitMark() const;
    void stage();
    void commit();

    Database& m_db;
    const Settings& m_settings;
};

} // namespace store
