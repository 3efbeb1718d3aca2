#pragma once
// terragest-admin import FILE FOLDER [--map FIELD=COLUMN ...] [--dry-run] [--save-to DIR]:
// contracts from an .xls, .xlsx, .csv or .dbf file into the tables of FOLDER, as the program's
// "Import contracte" does: the columns guessed from the header and changed by --map, every row
// checked, the accepted contracts written in one go after a save of the folder (into DIR, by
// default the folder holding FOLDER). Prints each row's verdict as CSV (LINIA,NRCON,NUME1,
// VERDICT,MOTIV; VERDICT "importat", "valid" in a dry run, or "refuzat") and the summary on the
// error stream. Exit 0, 1 when the file or the tables cannot be read or the import failed
// (nothing written), 2 on a wrong command line.

#include <QStringList>

#include <ostream>

namespace admin {

int importCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace admin
