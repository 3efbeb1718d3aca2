/*
 * Keeps sorted arrays that pack a key's hash and a row number into one integer, and decides which
 * columns deserve such an array. A lookup calls validate() first, then find(); on a miss, wanted()
 * says whether to build an index, which keep() then stores. After a commit, committed() patches
 * the indexes in place. Because hashes can collide and old entries stay, the rows returned are
 * candidates to be checked.
 */
#include "sql/sqllookupindex.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace store::sql {

std::uint64_t LookupIndex::entryOf(const std::string& key, std::uint32_t row) {
    const std::size_t h = std::hash<std::string_view>()(key);
    // Folds both halves of a 64-bit hash into 32 bits. With the hash on top, sorting groups equal
    // hashes and orders their rows: hash 1 and row 5 give 0x0000000100000005.
    const auto folded = std::uint32_t(std::uint64_t(h) ^ (std::uint64_t(h) >> 32));
    return std::uint64_t(folded) << 32 | row;
}

void LookupIndex::add(const std::string& key, std::uint32_t row) {
    m_entries.push_back(entryOf(key, row));
}

// Needed before find() or insert(), whose binary searches rely on sorted entries.
void LookupIndex::seal() {
    std::sort(m_entries.begin(), m_entries.end());
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end()), m_entries.end());
    m_entries.shrink_to_fit();
}

void LookupIndex::insert(const std::string& key, std::uint32_t row) {
    const std::uint64_t entry = entryOf(key, row);
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), entry);
    if (at == m_entries.end() || *at != entry)
        m_entries.insert(at, entry);
}

std::vector<std::uint32_t> LookupIndex::find(const std::string& key) const {
    // Row 0 gives the lowest entry this hash can have, so the search lands on its first row.
    const std::uint64_t first = entryOf(key, 0);
    std::vector<std::uint32_t> rows;
    for (auto it = std::lower_bound(m_entries.begin(), m_entries.end(), first);
         it != m_entries.end() && (*it >> 32) == (first >> 32); ++it)
        rows.push_back(std::uint32_t(*it));
    return rows;
}

void LookupIndexes::validate(const dbf::ChangeStamp& now) {
    if (now == m_stamp)
        return;
    m_asked.clear();
    // Must run before the slots are cleared. keep() starts the count at 1, so a column passes
    // after at least one further find().
    for (const auto& slot : m_slots)
        if (slot.served > 1)
            m_asked.push_back(slot.column);
    m_slots.clear();
    m_stamp = now;
}

const LookupIndex* LookupIndexes::find(int column) {
    for (auto& slot : m_slots) {
        if (slot.column == column) {
            slot.used = ++m_clock;
            ++slot.served;
            // Good until the slot is replaced, evicted or dropped; growth of m_slots does not move
            // the index.
            return slot.index.get();
        }
    }
    return nullptr;
}

bool LookupIndexes::wanted(int column) {
    if (std::find(m_asked.begin(), m_asked.end(), column) != m_asked.end())
        return true;
    // The note stays after an index is built, so a column evicted later is rebuilt at its next
    // miss.
    m_asked.push_back(column);
    return false;
}

const LookupIndex& LookupIndexes::keep(int column, LookupIndex index) {
    // An older index of the same column goes first, so replacing one does not evict another
    // column.
    std::erase_if(m_slots, [column](const Slot& s) { return s.column == column; });
    if (m_slots.size() >= kColumns) {
        const auto oldest =
            std::min_element(m_slots.begin(), m_slots.end(),
                             [](const Slot& a, const Slot& b) { return a.used < b.used; });
        m_slots.erase(oldest);
    }
    index.seal();
    // The count of 1 stands for the lookup the index was built for.
    m_slots.push_back({column, ++m_clock, 1, std::make_unique<LookupIndex>(std::move(index))});
    return *m_slots.back().index;
}

void LookupIndexes::committed(const dbf::ChangeStamp& before, const dbf::ChangeStamp& after,
                              const std::vector<dbf::Change>& changes, const KeyReader& keyAt) {
    if (before != m_stamp)
        return;
    std::uint32_t appended = 0;
    for (const auto& change : changes)
        if (change.kind == dbf::Change::Kind::Append)
            ++appended;
    // Appended rows are numbered from the count the commit found; any other count means the
    // file is not what the indexes and the change set stand for.
    if (std::uint64_t(before.records) + appended != after.records || after.records > kMaxRecords) {
        drop();
        return;
    }
    try {
        // Appends take numbers in the order of the list: with 100 records before, the first
        // becomes row 100, the next 101.
        std::uint32_t next = before.records;
        for (const auto& change : changes) {
            if (change.kind == dbf::Change::Kind::Delete)
                continue;
            const bool append = change.kind == dbf::Change::Kind::Append;
            const std::uint32_t row = append ? next++ : change.index;
            for (auto& slot : m_slots) {
                const auto column = std::size_t(slot.column);
                // Columns beyond the end of the flags count as written, so an empty list means
                // that all were.
                if (!append && column < change.fields.size() && !change.fields[column])
                    continue; // the column kept its value
                if (const auto key = keyAt(row, slot.column))
                    slot.index->insert(*key, row);
            }
        }
    } catch (...) {
        // Some indexes may have the new keys and others not, so none can stand for either stamp.
        drop();
        throw;
    }
    // Moved on last, once every index has taken in every change.
    m_stamp = after;
}

void LookupIndexes::drop() {
    m_slots.clear();
    // Past lookups are forgotten too, so a column must be asked for twice again.
    m_asked.clear();
    m_stamp = {};
}

} // namespace store::sql
