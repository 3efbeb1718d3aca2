#pragma once
// The file operations of backup and restore on whole folders: which files a save takes and
// detaching the index files of staged tables. They work on plain files directly inside one
// folder and never descend into subfolders.

#include "dbf/locks.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace safety {

// The largest file a save file can hold (its sizes are 32-bit signed).
inline constexpr qint64 MaxSavedFileSize = 0x7FFFFFFF;

// True for the files the table engine keeps beside the tables of a folder while it works (a
// batch's journal, the copy of a pack or restructure, a journal set aside, the presence file and
// other lock files; ".jnl", ".bak" and ".lck" in any letter case): they belong to the folder
// they were made in and are never carried into another.
bool IsEngineWorkFile(const QString& fileName);

// Full paths of the files directly inside `folder` (hidden ones too) whose size is above 0,
// sorted by name with letter case ignored, then by the exact name. Empty when there is none.
QStringList ListFolderFiles(const QString& folder);

// Copies every file that ListFolderFiles lists in `source` into the existing folder `staging`
// under its own name, replacing what is there. Tables (".dbf", any letter case) are copied under
// their read lock, each as one committed state, waiting up to `patience` for their writers
// (dbf/tablecopy.h); the engine's work files beside them (IsEngineWorkFile) are left out. Returns
// why the copy failed, naming the file: no file to copy, a table that could not be locked in time,
// a file that cannot be read or written. Before copying anything it refuses a file above
// MaxSavedFileSize and files that add up to more than `staging` has free. Empty when every file was
// copied.
QString CopyFolderFiles(const QString& source, const QString& staging,
                        std::chrono::milliseconds patience = dbf::locks::kOpenWait);

// Clears the production-index flag (byte 28 of the header) of the table file and deletes the
// table's ".mdx" file (its name without the last four characters, then ".mdx" in any letter
// case). Does nothing when the table cannot be opened.
void DetachProductionIndex(const QString& tablePath);

// Detaches every ".dbf" table (any letter case) of a staging folder and deletes the index files
// (".mdx", any letter case) left in it, so that a save holds no index file.
void DetachStagedTables(const QString& stagingFolder);

} // namespace safety
