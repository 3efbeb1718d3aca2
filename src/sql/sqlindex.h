#pragma once
// HashIndex: an equality index over one column of a table, built by a cursor for the statement
// that asks the same column for many values (the inner side of a join, a correlated subquery,
// an IN list). It holds the row ids of the matching rows and a copy of the columns the
// statement reads, so lookups need no further reads of the file. Never outlives its statement.

#include "sql/sqlchangeset.h"
#include "sql/sqlvalue.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace store::sql {

// Keys compare like SQLite's "=" after column affinity: numbers by value, texts by bytes.
std::optional<std::string> storedKey(const dbf::Value& value, ColumnType type);
std::optional<std::string> argumentKey(sqlite3_value* value, ColumnType type);

class HashIndex {
public:
    struct Entry {
        std::int64_t rowid = 0;
        Row values; // the copied columns, in column order
    };

    // `copied` lists the columns whose values the entries hold.
    explicit HashIndex(std::vector<int> copied);

    void add(const std::string& key, std::int64_t rowid, Row values);
    const std::vector<std::uint32_t>* find(const std::string& key) const;
    const Entry& entry(std::uint32_t i) const { return m_entries[i]; }
    // Position of a column in Entry::values; -1 when not copied.
    int slotOf(int column) const;

private:
    std::vector<int> m_slots;
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::vector<std::uint32_t>> m_map;
};

} // namespace store::sql
