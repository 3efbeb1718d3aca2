#pragma once
// File helpers: fresh numbered names for work files and folders, model resources written out to
// files, moving by copy, deleting a folder tree, and telling whether another program holds a
// file. Failures come back as results; only MoveFileByCopy throws (FileError) when reading or
// writing breaks off after both files were opened.
//
// "In use": Windows refuses to delete a file another program has open. Linux does not, so a file
// also counts as in use when LibreOffice's lock file ".~lock.NAME#" stands beside it.

#include "store/environment.h"

#include <QString>

namespace store {

// True when deleting `path` would break another program's work (see above).
bool IsFileInUse(const QString& path);
// Deletes the file unless it is in use; true when it no longer exists.
bool DeleteFileIfFree(const QString& path);

// programFolder + "/" + base + n + extension for the smallest n in 0..999 whose file is absent
// or could be deleted; empty when all are in use.
QString MakeTempFileName(const Environment& env, const QString& base, const QString& extension);

// tempFolder + "/" + base + n for the smallest n in 0..99 whose folder is absent or could be
// deleted with its content, created; empty when none could be had.
QString MakeTempFolder(const Environment& env, const QString& base);

// Writes the Qt resource `resourcePath` (":/models/Cen1.xls") to `target`, deleting the target
// first. False, writing nothing, when the target is in use; false when the resource is missing
// or writing fails (no partial file is left).
bool ExtractResourceToFile(const QString& resourcePath, const QString& target);

// Copies `source` into a newly created `target`, then deletes the source. False when the source
// cannot be opened or the target cannot be created (the source is left as it was).
bool MoveFileByCopy(const QString& source, const QString& target);

// Deletes the folder with all its content. True when it is gone (also when it never existed);
// false, deleting nothing, when a file in it is in use, and for an empty, relative or root path.
bool DeleteFolderTree(const QString& folder);

// Deletes the files directly inside `folder` (of any size, hidden ones too), keeping its
// subfolders. False when one could not be deleted.
bool ClearFolderFiles(const QString& folder);

} // namespace store
