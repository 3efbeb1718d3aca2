#pragma once
// The journal a batch keeps beside its table (see journal.cpp for the byte layout), as far as
// tools and checks outside the engine need it: its names and a way to build one. Playback itself
// stays inside the engine; nothing here touches a table.

#include <cstdint>
#include <string>
#include <vector>

namespace dbf {

struct JournalEntry {
    std::uint64_t offset = 0;
    std::string bytes; // what stood at `offset` before the batch
};

// The bytes of a journal file for a table that was `originalSize` bytes long before the batch,
// sealed (checksum and end mark) as a batch writes it.
std::string encodeJournalFile(std::uint64_t originalSize, const std::vector<JournalEntry>& entries);

// Where a journal that does not fit its table is kept aside (the table's path + ".jnl.rejected"):
// playback refuses it, leaves the table as it is and moves the journal there for a person to see.
std::string rejectedJournalPath(const std::string& tablePath);

} // namespace dbf
