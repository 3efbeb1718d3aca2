#pragma once
// CompactRows: the rows of one query held compactly, for a list that keeps a whole table in
// memory (the register's contracts). Each column keeps its values as plain numbers in one
// array: whole numbers as 64 bits, dates as a day number, texts as the number of a text kept, as
// UTF-8, in one buffer shared by all columns; a text that repeats is kept once (a column whose
// texts hardly repeat, such as personal codes, stops being looked up after a first sample). Values
// come out as the QVariants a ResultSet holds (QString, qint64, double, QDate, invalid for NULL); a
// value that does not fit its column's kind is kept aside exactly as it came. A row may be empty (a
// row whose record is gone). It holds no connection and never reads a table.

#include "sql/resultset.h"

#include <QHash>
#include <QVariant>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class CompactRows {
public:
    // What one stored value is, for callers that compare values without making QVariants.
    enum class Cell { Null, Integer, Real, Date, Text, Other };
    // The text number of a NULL or non-text value.
    static constexpr std::uint32_t NoText = 0xFFFFFFFFu;

    CompactRows() = default;
    CompactRows(QStringList names, QList<ColumnKind> kinds);
    static CompactRows fromResultSet(const ResultSet& set);

    const QStringList& names() const { return m_names; }
    const QList<ColumnKind>& kinds() const { return m_kinds; }
    int fieldCount() const { return int(m_names.size()); }
    int rowCount() const { return m_rowCount; }
    // Column index by name, case-insensitive; -1 when absent.
    int indexOf(const QString& name) const;

    // Grows or shrinks to `rows` rows; new rows are empty.
    void resize(int rows);
    // Row `row` takes `values` (one per column); an empty list empties it.
    void setRow(int row, const QVariantList& values);
    int appendRow(const QVariantList& values); // the new row's index
    void clearRow(int row) { setRow(row, {}); }
    bool isEmptyRow(int row) const { return m_empty[std::size_t(row)]; }
    // Keeps only the rows whose flag is set, in their order.
    void keepRows(const std::vector<bool>& keep);

    // One value of a row made full (setRow or one of these marks the row as not empty). Text
    // is given as UTF-8.
    void setNull(int row, int column);
    void setInteger(int row, int column, qint64 value);
    void setReal(int row, int column, double value);
    void setDate(int row, int column, qint64 julianDay);
    void setText(int row, int column, std::string_view utf8);
    void setValue(int row, int column, const QVariant& value);

    QVariant value(int row, int column) const;
    QVariantList row(int row) const; // empty for an empty row
    // The rows `rows`, in that order, as a ResultSet.
    ResultSet toResultSet(const QList<int>& rows) const;

    // Typed reads: valid for the Cell the value is stored as.
    Cell cell(int row, int column) const;
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;
    qint64 julianDay(int row, int column) const;
    std::uint32_t textId(int row, int column) const;  // equal texts, equal numbers; or NoText
    std::string_view utf8(int row, int column) const; // empty unless a text
    std::string_view textOfId(std::uint32_t id) const;
    QString text(int row, int column) const; // empty unless a text

    // Frees the spare room of every array.
    void squeeze();
    // The bytes its arrays hold, for measurements.
    std::size_t bytesHeld() const;

private:
    struct Column {
        ColumnKind kind = ColumnKind::Null;
        std::vector<std::uint32_t> words; // Text: text number; Date: day number + 1
        std::vector<qint64> integers;     // Integer
        std::vector<double> reals;        // Real
        // Texts looked up among those kept, and the ones not found; sharing stops when most
        // of a first sample was new.
        std::uint32_t lookedUp = 0, added = 0;
        bool sharing = true;
    };
    std::uint32_t intern(Column& column, std::string_view utf8);
    std::uint32_t addText(std::string_view utf8);
    void growSlots();
    // Writes the NULL marker, or the one of a value kept aside, into the column's array.
    void mark(int row, int column, bool other);
    void markOther(int row, int column, const QVariant& value);
    void touch(int row);
    std::uint64_t otherKey(int row, int column) const {
        return std::uint64_t(row) * std::uint64_t(m_names.size()) + std::uint64_t(column);
    }

    QStringList m_names;
    QList<ColumnKind> m_kinds;
    std::vector<Column> m_columns;
    std::vector<bool> m_empty;
    int m_rowCount = 0;
    QHash<std::uint64_t, QVariant> m_other; // values that do not fit their column
    // The texts, each once: bytes of text i are [m_start[i], m_start[i + 1]).
    std::string m_bytes;
    std::vector<std::uint32_t> m_start{0};
    std::vector<std::uint32_t> m_slots; // open addressing over shared texts, NoText when free
    std::size_t m_shared = 0;           // texts in m_slots
};

} // namespace store
