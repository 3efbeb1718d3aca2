/*
 * Lock layout of a table (all offsets past the end of any real file):
 *   0xEFFFFFFE - n   record n (1-based), exclusive while a process rewrites it; readers take the
 *                    records they read shared, in one range per chunk
 *   0xEFFFFFFE       header: exclusive while appending (record + end marker + count), shared while
 *                    reading the record count
 *   [0xEFFFFFFE - 1e9, +1e9 + 2)  the whole table: exclusive while a batch is written
 *   0xF0000000       use: shared for as long as a Table is open, exclusive for pack and
 *                    restructures
 *   0xF0000001       writers: exclusive from a writer's first read to its commit (a transaction
 *                    of the SQL layer, or one single-record write or batch); never for readers
 * Used by table.cpp, journal.cpp and restructure.cpp.
 */
#include "dbf/locks.h"

#include <atomic>
#include <thread>

namespace dbf::locks {

namespace {
std::atomic<std::chrono::milliseconds::rep> ceilingMs{std::chrono::milliseconds::max().count()};
} // namespace

void setPatienceCeiling(std::chrono::milliseconds ceiling) {
    ceilingMs = ceiling.count();
}

std::chrono::milliseconds patienceCeiling() {
    return std::chrono::milliseconds(ceilingMs.load());
}

bool lockWithin(File& file, std::uint64_t offset, std::uint64_t length, LockKind kind,
                std::chrono::milliseconds patience) {
    patience = std::min(patience, std::chrono::milliseconds(ceilingMs.load()));
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (file.lock(offset, length, kind, false)) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

} // namespace dbf::locks
