/*
 * Turns values into text keys that are equal when SQL's "=" would match them, and keeps rows by
 * such keys. Stored values pass through storedKey() and the values asked for through
 * argumentKey(); both use the same helpers, and a change to one side alone would make lookups miss
 * rows. The first letter separates the kinds: the number 5 is "n5", the text 5 is "t5".
 */
#include "sql/sqlindex.h"

#include <sqlite3.h>

#include <cmath>

namespace store::sql {

namespace {

std::string numberKey(std::int64_t i) {
    return 'n' + std::to_string(i);
}

std::string numberKey(double x) {
    // A whole double takes the integer form, so 5.0 and 5 share "n5". The bound lies below 2^53,
    // where whole doubles convert exactly, and keeps the cast within range.
    if (x == std::floor(x) && std::fabs(x) < 9.0e15)
        return numberKey(std::int64_t(x));
    return 'n' + shortestDecimal(x);
}

std::string textKey(std::string_view s) {
    return 't' + std::string(s);
}

} // namespace

std::optional<std::string> storedKey(const dbf::Value& value, ColumnType type) {
    if (const auto* s = std::get_if<std::string>(&value))
        return textKey(*s);
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return numberKey(*i);
    if (const auto* d = std::get_if<double>(&value))
        return type == ColumnType::Integer ? numberKey(std::int64_t(std::llround(*d)))
                                           : numberKey(*d);
    if (const auto* date = std::get_if<dbf::Date>(&value))
        return textKey(isoDate(*date));
    if (const auto* b = std::get_if<bool>(&value))
        return numberKey(std::int64_t(*b ? 1 : 0));
    // A value of no kind above counts as empty text in a text column and has no key elsewhere.
    if (type == ColumnType::Text)
        return textKey("");
    return std::nullopt;
}

std::optional<std::string> argumentKey(sqlite3_value* value, ColumnType type) {
    // NULL equals nothing in SQL, so it gets no key.
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    if (type == ColumnType::Text) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // The length is asked for after the text, so it is the size of the UTF-8 form; zero bytes
        // inside are kept.
        return textKey(std::string_view(p ? p : "", std::size_t(sqlite3_value_bytes(value))));
    }
    // Numeric affinity, as SQLite applies it to the other side of "=".
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_INTEGER:
        return numberKey(std::int64_t(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return numberKey(sqlite3_value_double(value));
    // Text that does not read as a number keeps a text key and so meets no number.
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return textKey(std::string_view(p ? p : "", std::size_t(sqlite3_value_bytes(value))));
    }
    default:
        return std::nullopt;
    }
}

// Turns the list round, from position to column number: {2, 5} becomes {-1, -1, 0, -1, -1, 1}.
// Column numbers must not be negative.
HashIndex::HashIndex(std::vector<int> copied) {
    for (std::size_t i = 0; i < copied.size(); ++i) {
        const auto column = std::size_t(copied[i]);
        if (m_slots.size() <= column)
            m_slots.resize(column + 1, -1);
        m_slots[column] = int(i);
    }
}

void HashIndex::add(const std::string& key, std::int64_t rowid, Row values) {
    // Must precede the push below: the current size is the number the new entry will get. Equal
    // keys collect their entries in the order added.
    m_map[key].push_back(std::uint32_t(m_entries.size()));
    m_entries.push_back({rowid, std::move(values)});
}

const std::vector<std::uint32_t>* HashIndex::find(const std::string& key) const {
    const auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
}

int HashIndex::slotOf(int column) const {
    return column >= 0 && std::size_t(column) < m_slots.size() ? m_slots[std::size_t(column)] : -1;
}

} // namespace store::sql
