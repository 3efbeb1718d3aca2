#pragma once
// Where the table engine locks, and a guard that releases a lock on every path out of a scope.
// Offsets follow the dBASE convention other engines use past the end of the file, so that
// programs sharing a folder see each other's locks; nothing here touches data bytes.

#include "dbf/file.h"

#include <chrono>
#include <cstdint>

namespace dbf::locks {

inline constexpr std::uint64_t kHeader = 0xEFFFFFFEull; // header and appends
inline constexpr std::uint64_t kTableSpan = 1000000000ull;
inline constexpr std::uint64_t kTableStart = kHeader - kTableSpan; // whole table, batches
inline constexpr std::uint64_t kTableLength = kTableSpan + 2;
inline constexpr std::uint64_t kUse = 0xF0000000ull; // held for as long as a Table is open
// Writers of the table: exclusive from a change's first read to its commit, so two read-modify-
// writes of one row never interleave. Readers never take it.
inline constexpr std::uint64_t kWriters = 0xF0000001ull;

// Record `index` (0-based) is record number index + 1 of the convention.
inline constexpr std::uint64_t record(std::uint32_t index) {
    return kHeader - 1 - index;
}
// The lock range of records [first, first + count): lower offsets are higher record numbers.
inline constexpr std::uint64_t recordsStart(std::uint32_t first, std::uint32_t count) {
    return kHeader - static_cast<std::uint64_t>(first) - count;
}

// How long an open waits for a table that another program holds exclusively (a pack or a
// restructure), and how long an exclusive open waits for other users to close the table.
inline constexpr std::chrono::milliseconds kOpenWait{15000};
inline constexpr std::chrono::milliseconds kExclusiveWait{2000};

// Retries a non-blocking lock with growing pauses until `patience` runs out, or the ceiling
// below when that is shorter.
bool lockWithin(File& file, std::uint64_t offset, std::uint64_t length, LockKind kind,
                std::chrono::milliseconds patience);

// Caps every wait of lockWithin in this process (none by default). Tests that expect a refused
// open set a few milliseconds, so that they need not wait out kOpenWait or kExclusiveWait.
void setPatienceCeiling(std::chrono::milliseconds ceiling);
// The cap now in force (std::chrono::milliseconds::max() when none was set), so that whoever
// lowers it can put back what was there.
std::chrono::milliseconds patienceCeiling();

class Guard {
public:
    Guard(File& file, std::uint64_t offset, std::uint64_t length, LockKind kind)
        : m_file(&file)
        , m_offset(offset)
        , m_length(length) {
        m_file->lock(offset, length, kind, true);
    }
    ~Guard() { release(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    void release() {
        if (m_file != nullptr) {
            m_file->unlock(m_offset, m_length);
            m_file = nullptr;
        }
    }

private:
    File* m_file;
    std::uint64_t m_offset;
    std::uint64_t m_length;
};

} // namespace dbf::locks
