#pragma once
// Copies of a table file as one committed state, for saves of a folder that other programs write
// while it is saved. The copy is taken under the table's read lock, after a running batch has
// committed and after whatever a writer that died left beside the table was finished or undone,
// as opening the table does. It never decodes a record, so a damaged table is copied as it is;
// the only change it may make to the source is that recovery.

#include "dbf/locks.h"

#include <chrono>
#include <string>
#include <string_view>

namespace dbf {

// Copies every byte of the table `source` into `target` (created, or emptied when it exists).
// Waits up to `patience` for the table's writers to let go. Throws DbError naming the table when
// they do not, or when a file cannot be read or written.
void copyCommittedTable(const std::string& source, const std::string& target,
                        std::chrono::milliseconds patience = locks::kOpenWait);

// True for the files the engine keeps beside a ".dbf" table while it writes one (the journal of
// a batch, the copy a pack or restructure keeps, a journal playback refused): they are part of no
// committed state.
bool isTableWorkFile(std::string_view fileName);

} // namespace dbf
