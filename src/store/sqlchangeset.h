#pragma once
// ChangeSet: the rows one transaction has written to one table and not yet sent to the file.
// Cursors read the table through it; at commit it becomes one dbf::Table::apply batch, so a
// statement that fails half-way leaves the file untouched. Row ids are record numbers; rows
// appended by the transaction get ids from the record count seen when it began.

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

    // For a base record: nullptr when unchanged; otherwise `deleted` tells whether it is gone.
    const Row* changed(std::uint32_t index, bool& deleted) const;
    // For an appended row (rowid >= baseCount): nullptr when deleted again.
    const Row* appended(std::int64_t rowid) const;

    std::int64_t append(Row row);
    bool update(std::int64_t rowid, Row row);
    bool erase(std::int64_t rowid);

    std::vector<dbf::Change> changes() const;

private:
    std::uint32_t m_baseCount = 0;
    std::unordered_map<std::uint32_t, std::optional<Row>> m_changed; // nullopt: deleted
    std::vector<std::optional<Row>> m_appended;
};

} // namespace store::sql
