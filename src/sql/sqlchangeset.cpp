/*
 * Keeps a transaction's writes in two stores split at the base count: a map from record index to
 * edit or deletion below it, a vector of new rows from it upwards. Writes change only these
 * stores, lookups return pointers into them, and changes() copies both into one batch without
 * clearing them. reset() sets the base count that every row id is measured against, so it comes
 * before the first write.
 */
#include "sql/sqlchangeset.h"

#include <algorithm>

namespace store::sql {

void ChangeSet::reset(std::uint32_t baseCount) {
    m_baseCount = baseCount;
    m_changed.clear();
    m_appended.clear();
}

const Row* ChangeSet::changed(std::uint32_t index, bool& deleted,
                              const std::vector<bool>*& fields) const {
    deleted = false;
    fields = nullptr;
    if (m_changed.empty())
        return nullptr;
    const auto it = m_changed.find(index);
    if (it == m_changed.end())
        return nullptr;
    if (!it->second) {
        deleted = true;
        return nullptr;
    }
    fields = &it->second->fields;
    return &it->second->values;
}

// The pointer holds only until the next append, which may move the rows.
const Row* ChangeSet::appended(std::int64_t rowid) const {
    const auto i = rowid - std::int64_t(m_baseCount);
    if (i < 0 || i >= std::int64_t(m_appended.size()) || !m_appended[std::size_t(i)])
        return nullptr;
    return &*m_appended[std::size_t(i)];
}

std::int64_t ChangeSet::append(Row row) {
    m_appended.emplace_back(std::move(row));
    // With 100 base records the first append makes the limit 101 and returns id 100.
    return rowLimit() - 1;
}

bool ChangeSet::update(std::int64_t rowid, Row row, const std::vector<bool>& fields) {
    if (rowid < 0 || rowid >= rowLimit())
        return false;
    // Copies the flagged values of `row` into `into`.
    const auto merge = [&](Row& into) {
        for (std::size_t i = 0; i < row.size() && i < into.size(); ++i)
            if (fields.empty() || fields[i])
                into[i] = std::move(row[i]);
    };
    if (rowid >= std::int64_t(m_baseCount)) {
        auto& slot = m_appended[std::size_t(rowid - m_baseCount)];
        if (!slot)
            return false;
        merge(*slot);
        return true;
    }
    const auto [it, added] = m_changed.try_emplace(std::uint32_t(rowid));
    if (added) {
        // Values not flagged are stored too, but mean nothing until a later update flags and
        // overwrites them.
        it->second = Edit{std::move(row), fields};
        return true;
    }
    if (!it->second)
        return false;
    Edit& edit = *it->second;
    merge(edit.values);
    // An empty list already means every field, so it absorbs any other; otherwise flags 1,0,0 and
    // then 0,0,1 give 1,0,1.
    if (fields.empty())
        edit.fields.clear();
    else if (!edit.fields.empty())
        for (std::size_t i = 0; i < fields.size() && i < edit.fields.size(); ++i)
            edit.fields[i] = edit.fields[i] || fields[i];
    return true;
}

bool ChangeSet::erase(std::int64_t rowid) {
    if (rowid < 0 || rowid >= rowLimit())
        return false;
    // The emptied slot stays, since removing it would shift the ids of later rows.
    if (rowid >= std::int64_t(m_baseCount))
        m_appended[std::size_t(rowid - m_baseCount)].reset();
    else
        m_changed[std::uint32_t(rowid)].reset();
    return true;
}

std::vector<dbf::Change> ChangeSet::changes() const {
    std::vector<std::uint32_t> indexes;
    indexes.reserve(m_changed.size());
    for (const auto& [index, row] : m_changed)
        indexes.push_back(index);
    // The map has no order of its own; sorting puts the batch in record order.
    std::sort(indexes.begin(), indexes.end());
    std::vector<dbf::Change> out;
    out.reserve(indexes.size() + m_appended.size());
    for (const auto index : indexes) {
        const auto& edit = m_changed.at(index);
        if (edit)
            out.push_back({dbf::Change::Kind::Update, index, edit->values, edit->fields});
        else
            out.push_back({dbf::Change::Kind::Delete, index, {}, {}});
    }
    for (const auto& row : m_appended)
        if (row)
            out.push_back({dbf::Change::Kind::Append, 0, *row, {}});
    return out;
}

} // namespace store::sql
