#pragma once
// ChangeSet: the rows one transaction has written to one table and not yet sent to the file.
// Cursors read the table through it; at commit it becomes one dbf::Table::apply batch, so a
// statement that fails half-way leaves the file untouched. Row ids are record numbers; rows
// appended by the transaction get ids from the record count seen when it began.
// An update of an existing record keeps only the fields the statements set: the batch writes
// those into the record as the file holds it at commit, so what others wrote meanwhile in the
// other fields, and the exact bytes they hold, stay.

#include "dbf/table.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace store::sql {

using Row = std::vector<dbf::Value>;

class ChangeSet {
public:
    void reset(std::uint32_t baseCount);
    std::uint32_t baseCount() const { return m_baseCount; }
    // Base records plus appended rows (some of which may have been deleted again).
    std::int64_t rowLimit() const {
        return std::int64_t(m_baseCount) + std::int64_t(m_appended.size());
    }
    bool empty() const { return m_changed.empty() && m_appended.empty(); }

    // For a base record: nullptr when unchanged or deleted (`deleted` tells which); else the
    // values set, of which only those flagged in `fields` (all when it is empty) count.
    const Row* changed(std::uint32_t index, bool& deleted, const std::vector<bool>*& fields) const;
    // For an appended row (rowid >= baseCount): nullptr when deleted again.
    const Row* appended(std::int64_t rowid) const;

    std::int64_t append(Row row);
    // Sets the values of `row` flagged in `fields` (all when it is empty); false when the row
    // does not exist (or was deleted by this transaction).
    bool update(std::int64_t rowid, Row row, const std::vector<bool>& fields);
    bool erase(std::int64_t rowid);

    std::vector<dbf::Change> changes() const;

private:
    struct Edit {
        Row values;
        std::vector<bool> fields; // empty: every field
    };
    std::uint32_t m_baseCount = 0;
    std::unordered_map<std::uint32_t, std::optional<Edit>> m_changed; // nullopt: deleted
    std::vector<std::optional<Row>> m_appended;
};

} // namespace store::sql
