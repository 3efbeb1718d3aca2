#pragma once
// terragest-admin save / restore / list: save files from the command line, written and read
// exactly as the program writes and reads them. Each takes the words after its name and returns
// the exit code: 0, 1 on a failure (said on `err`), 2 on a wrong command line.

#include <QStringList>

#include <ostream>

namespace admin {

// save FOLDER FILE: packs the files of FOLDER (tables detached from their index files) into FILE,
// each table as one committed state, as the program saves (a table its writers keep locked fails
// the save, naming it).
int saveCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);
// restore FILE FOLDER: unpacks FILE into FOLDER, which must be empty or missing; on a bad entry
// nothing is left in FOLDER. A file whose entries declare more than 4 GiB in all, or more than
// FOLDER has free, is refused before anything is written.
int restoreCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);
// list FILE: the entries with their sizes, then the total; fails at the first bad entry.
int listCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace admin
