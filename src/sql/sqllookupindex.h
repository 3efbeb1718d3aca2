#pragma once
// LookupIndex: the row numbers holding each value of one column of a table, which a connection
// keeps across statements for the equality lookups it repeats ("WHERE IDCON = ?"). It copies no
// values, nor even the keys (a hash of each): a lookup re-reads the rows it names and checks their
// key and deletion flag, so an entry gone stale or a hash shared costs a read and never yields a
// wrong row. LookupIndexes holds the indexes of
// one table, a few columns at most, all standing for one dbf::ChangeStamp of the file: a
// statement that finds another stamp drops them, unless this connection's own commit moved it
// on from the stamp they stood for and patched them with what it wrote (committed()). Neither
// may serve a table that the running transaction has changes pending for (they are not in the
// file); keys are those of storedKey().

#include "dbf/table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store::sql {

class LookupIndex {
public:
    // Adds `row` for `key` while the index is built (seal() when done).
    void add(const std::string& key, std::uint32_t row);
    // Puts the rows added in order for find(); keep() does it.
    void seal();
    // Adds `row` to the rows of `key` unless it is there, keeping them in record order.
    void insert(const std::string& key, std::uint32_t row);
    // The rows holding `key` when the index was built or since inserted, in record order, and
    // now and then a row of another key of the same hash: the index keeps a 32-bit hash of each
    // key beside its row, 8 bytes a row, and every lookup reads its rows again and checks them.
    std::vector<std::uint32_t> find(const std::string& key) const;

private:
    static std::uint64_t entryOf(const std::string& key, std::uint32_t row);
    std::vector<std::uint64_t> m_entries; // hash << 32 | row, sorted once sealed
};

class LookupIndexes {
public:
    // Columns indexed per table at most (the least recently used goes first), and the largest
    // table indexed.
    static constexpr std::size_t kColumns = 4;
    static constexpr std::uint32_t kMaxRecords = 4000000;

    // Drops every index unless `now` is the stamp they stand for; then they stand for `now`.
    // A column whose dropped index served more than one lookup is rebuilt at its next lookup;
    // the others wait to be looked up twice again, so a table written between any two lookups
    // is scanned as before rather than indexed for one lookup each time.
    void validate(const dbf::ChangeStamp& now);
    // The index of `column` for the stamp last validated, or nullptr.
    const LookupIndex* find(int column);
    // Notes a lookup on `column` that found no index; true when an index is worth building: the
    // column was looked up before (see validate()).
    bool wanted(int column);
    // Keeps `index` of `column` for the stamp last validated: the caller built it whole from a
    // scan it started after that validation.
    const LookupIndex& keep(int column, LookupIndex index);
    std::size_t size() const { return m_slots.size(); }

    // This connection committed `changes` to the table while it kept every other writer out:
    // the file stood at `before` just ahead of the commit and at `after` once it was written.
    // Indexes standing for `before` take in the keys the commit wrote (`keyAt` reads the key of
    // a column of a record from the file as committed) and stand for `after`; otherwise they
    // are left to be dropped by the next validate(). Rows deleted or given another key keep
    // their old entries, which every lookup reads again and checks. Throws what `keyAt`
    // throws, after dropping every index.
    using KeyReader = std::function<std::optional<std::string>(std::uint32_t row, int column)>;
    void committed(const dbf::ChangeStamp& before, const dbf::ChangeStamp& after,
                   const std::vector<dbf::Change>& changes, const KeyReader& keyAt);
    // Forgets every index (the next validate() finds none).
    void drop();

private:
    struct Slot {
        int column = -1;
        std::uint64_t used = 0;
        int served = 0; // lookups
        std::unique_ptr<LookupIndex> index;
    };
    dbf::ChangeStamp m_stamp;
    std::vector<Slot> m_slots;
    std::vector<int> m_asked; // columns looked up without an index
    std::uint64_t m_clock = 0;
};

} // namespace store::sql
