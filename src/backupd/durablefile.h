#pragma once
// Durable moves for the service's storage: a file's bytes are forced to the disk before it is
// renamed into place, and the folder after, so that a crash leaves either the old state or the
// new one with all its bytes. Nothing here decides what is stored.

#include <QString>

namespace backupd {

// Forces the file's bytes to the disk; false when it cannot be opened or synced.
bool syncFile(const QString& path);
// Forces a folder's entries (a rename into it) to the disk; best effort.
void syncFolder(const QString& path);
// syncFile(from), rename to `to` (same file system), syncFolder of its folder.
bool moveDurably(const QString& from, const QString& to);

} // namespace backupd
