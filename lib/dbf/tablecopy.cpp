/*
 * Locked copies of a table (see tablecopy.h).
 *
 * Order of the steps, retried until `patience` runs out:
 *   1. a journal or restructure copy beside the table: open the table once, which finishes or
 *      undoes that work exactly as any opener does;
 *   2. the use byte shared: no pack or restructure runs while the copy is taken;
 *   3. the whole-table range shared: it covers the header and every record lock, so appends,
 *      single-record writes and batches all wait, and a running batch has committed;
 *   4. a journal seen while holding (3) belongs to a writer that died after step 1 (a live one
 *      holds the table lock for as long as its journal exists): let go and start again;
 *   5. copy the bytes through pread/pwrite in chunks, then release.
 * Readers hold record ranges shared and keep reading while the copy is taken.
 */
#include "dbf/tablecopy.h"

#include "dbf/journalfile.h"
#include "dbf/tableimpl.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace dbf {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kChunk = 1u << 20;

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool hasWorkFiles(const std::string& path) {
    return File::exists(journalPath(path)) || File::exists(backupPath(path));
}

// Opening the table runs the recovery of table.cpp; a table that is damaged beyond its header
// still gets that recovery first, so only a failure that leaves the work files counts.
void finishInterruptedWork(const std::string& path) {
    if (!hasWorkFiles(path)) {
        return;
    }
    try {
        const Table table(path, OpenMode::Read);
    } catch (const DbError&) {
        if (hasWorkFiles(path)) {
            throw;
        }
    }
}

void copyBytes(const File& from, const std::string& target) {
    File to = File::createOrTruncate(target);
    std::vector<char> chunk(kChunk);
    for (std::uint64_t at = 0;;) {
        const std::size_t got = from.readAt(at, chunk.data(), chunk.size());
        if (got == 0) {
            break;
        }
        to.writeAt(at, chunk.data(), got);
        at += got;
    }
    to.close();
}

} // namespace

void copyCommittedTable(const std::string& source, const std::string& target,
                        std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    const auto left = [&deadline] {
        return std::max(
            std::chrono::milliseconds(0),
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    };
    const std::string timeout = "other programs kept the table locked; it could not be copied "
                                "as one committed state in time";
    for (bool first = true;; first = false) {
        if (!first && left().count() == 0) {
            throw DbError(source, timeout);
        }
        finishInterruptedWork(source);
        File file(source, File::Access::Read);
        if (!locks::lockWithin(file, locks::kUse, 1, LockKind::Shared, left())) {
            throw DbError(source, "the table is being restructured by another program; it could "
                                  "not be copied in time");
        }
        if (File::exists(backupPath(source))) {
            continue; // closing the file lets go of its locks
        }
        if (!locks::lockWithin(file, locks::kTableStart, locks::kTableLength, LockKind::Shared,
                               left())) {
            throw DbError(source, timeout);
        }
        if (File::exists(journalPath(source))) {
            continue;
        }
        copyBytes(file, target);
        return;
    }
}

bool isTableWorkFile(std::string_view fileName) {
    for (const std::string& suffix : {journalPath({}), backupPath({}), rejectedJournalPath({})}) {
        if (fileName.size() > suffix.size() && fileName.ends_with(suffix) &&
            endsWithNoCase(fileName.substr(0, fileName.size() - suffix.size()), ".dbf")) {
            return true;
        }
    }
    return false;
}

} // namespace dbf
