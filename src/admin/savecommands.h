#pragma once
// terragest-admin save / restore / list: save files from the command line, written and read
// exactly as the program writes and reads them.

#include <QStringList>

namespace admin {

// save FOLDER FILE: packs the files of FOLDER (tables detached from their index files) into FILE.
int saveCommand(const QStringList& arguments);
// restore FILE FOLDER: unpacks FILE into FOLDER, which must be empty or missing; on a bad entry
// nothing is left in FOLDER.
int restoreCommand(const QStringList& arguments);
// list FILE: the entries with their sizes; fails at the first bad entry.
int listCommand(const QStringList& arguments);

} // namespace admin
