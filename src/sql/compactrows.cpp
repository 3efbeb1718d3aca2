/*
 * Stores rows column by column in typed arrays and rebuilds them as QVariants. Each column uses
 * the one array of its kind, where reserved values mark a NULL or a value kept aside in m_other
 * under a key made of row and column. The setters change the array and m_other together, and
 * cell() must tell what is stored before a typed read can be trusted. Texts go through intern()
 * into a shared buffer that only grows: overwriting or dropping rows leaves their texts there.
 */
#include "sql/compactrows.h"

#include <QDate>

#include <bit>
#include <cstring>
#include <limits>

namespace store {

namespace {

// Markers in the arrays: the value is NULL, or kept aside (m_other).
constexpr std::uint32_t TextNull = CompactRows::NoText;
// Text numbers count up from 0, so the two highest values are free to serve as markers.
constexpr std::uint32_t TextOther = 0xFFFFFFFEu;
// 0 can mean NULL because a day is stored as its number plus one.
constexpr std::uint32_t DateNull = 0;
constexpr std::uint32_t DateOther = 0xFFFFFFFFu;
// A real value equal to one of these two lowest numbers is kept aside by setInteger(), so the
// markers stay unambiguous.
constexpr qint64 IntegerNull = std::numeric_limits<qint64>::min();
constexpr qint64 IntegerOther = IntegerNull + 1;
// Both are NaN bit patterns. A NaN is unequal even to itself, so they are recognised by their bits
// and never with == on doubles.
constexpr std::uint64_t RealNull = 0x7FF8DEAD00000001ull;
constexpr std::uint64_t RealOther = 0x7FF8DEAD00000002ull;

std::uint64_t bitsOf(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// The QString readRow() makes of an empty SQL text (not a null one).
const QString& emptyText() {
    static const QString empty = QString::fromUtf8("", 0);
    return empty;
}

// intern() and growSlots() must hash alike, or a text already kept would not be found again.
std::size_t hashOf(std::string_view s) {
    return qHash(QByteArrayView(s.data(), qsizetype(s.size())));
}

} // namespace

// A column with no entry in `kinds` becomes a Null column: it can hold only NULLs itself, and its
// other values go to m_other.
CompactRows::CompactRows(QStringList names, QList<ColumnKind> kinds)
    : m_names(std::move(names))
    , m_kinds(std::move(kinds)) {
    m_columns.resize(std::size_t(m_names.size()));
    for (qsizetype c = 0; c < m_names.size(); ++c)
        m_columns[std::size_t(c)].kind = m_kinds.value(c, ColumnKind::Null);
}

CompactRows CompactRows::fromResultSet(const ResultSet& set) {
    CompactRows rows(set.names, set.kinds);
    rows.resize(set.rowCount());
    // An empty row of the set stays an empty row here, since setRow() sets the flag from the list
    // it gets.
    for (int r = 0; r < set.rowCount(); ++r)
        rows.setRow(r, set.rows[r]);
    return rows;
}

int CompactRows::indexOf(const QString& name) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CompactRows::resize(int rows) {
    // Entries of dropped rows must go, because keepRows() uses the row in each key as an index.
    // With 3 columns and 10 rows left, keys from 30 up are erased.
    if (rows < m_rowCount)
        for (auto it = m_other.begin(); it != m_other.end();)
            it = it.key() >= otherKey(rows, 0) ? m_other.erase(it) : std::next(it);
    const std::size_t n = std::size_t(rows);
    for (Column& c : m_columns) {
        // Only the array of the column's kind gets a length; the others stay empty, which
        // keepRows() relies on. New cells start as NULL.
        switch (c.kind) {
        case ColumnKind::Integer:
            c.integers.resize(n, IntegerNull);
            break;
        case ColumnKind::Real:
            c.reals.resize(n, std::bit_cast<double>(RealNull));
            break;
        case ColumnKind::Date:
            c.words.resize(n, DateNull);
            break;
        case ColumnKind::Text:
        case ColumnKind::Null:
            c.words.resize(n, TextNull);
            break;
        }
    }
    m_empty.resize(n, true);
    m_rowCount = rows;
}

void CompactRows::touch(int row) {
    m_empty[std::size_t(row)] = false;
}

// A list shorter than the columns leaves the rest NULL; values beyond the last column are ignored.
void CompactRows::setRow(int row, const QVariantList& values) {
    for (int c = 0; c < fieldCount(); ++c) {
        if (c < values.size())
            setValue(row, c, values[c]);
        else
            setNull(row, c);
    }
    // Must come last: each setter above has marked the row as not empty, which is wrong for an
    // empty list.
    m_empty[std::size_t(row)] = values.isEmpty();
}

int CompactRows::appendRow(const QVariantList& values) {
    const int row = m_rowCount;
    resize(row + 1);
    setRow(row, values);
    return row;
}

// `keep` needs a flag for each row. Flags 0, 1, 1 give `to` = -1, 0, 1 and a count of 2. Texts
// used only by dropped rows stay in the buffer.
void CompactRows::keepRows(const std::vector<bool>& keep) {
    // Where each kept row goes; the arrays are closed up in place.
    std::vector<int> to(std::size_t(m_rowCount), -1);
    int count = 0;
    for (int r = 0; r < m_rowCount; ++r)
        if (keep[std::size_t(r)])
            to[std::size_t(r)] = count++;
    const auto closeUp = [&](auto& values) {
        if (values.empty())
            return;
        // Going upwards is what makes copying in place work: a row never moves to a higher index,
        // so no value is overwritten before it is read.
        for (std::size_t r = 0; r < to.size(); ++r)
            if (to[r] >= 0)
                values[std::size_t(to[r])] = values[r];
        values.resize(std::size_t(count));
    };
    for (Column& c : m_columns) {
        closeUp(c.words);
        closeUp(c.integers);
        closeUp(c.reals);
    }
    closeUp(m_empty);
    // The keys contain the row number, so they are made anew. With 4 columns, key 9 is row 2,
    // column 1; if that row moves to 1, its key becomes 5.
    QHash<std::uint64_t, QVariant> other;
    const auto fields = std::uint64_t(m_names.size());
    for (auto it = m_other.cbegin(); it != m_other.cend(); ++it) {
        const int row = to[std::size_t(it.key() / fields)];
        if (row >= 0)
            other.insert(otherKey(row, int(it.key() % fields)), it.value());
    }
    m_other = std::move(other);
    m_rowCount = count;
}

// Writes only the array and the row's flag. The callers keep m_other in step: setNull() removes
// the entry, markOther() puts one in.
void CompactRows::mark(int row, int column, bool other) {
    Column& c = m_columns[std::size_t(column)];
    const std::size_t r = std::size_t(row);
    switch (c.kind) {
    case ColumnKind::Integer:
        c.integers[r] = other ? IntegerOther : IntegerNull;
        break;
    case ColumnKind::Real:
        c.reals[r] = std::bit_cast<double>(other ? RealOther : RealNull);
        break;
    case ColumnKind::Date:
        c.words[r] = other ? DateOther : DateNull;
        break;
    case ColumnKind::Text:
    case ColumnKind::Null:
        c.words[r] = other ? TextOther : TextNull;
        break;
    }
    touch(row);
}

void CompactRows::setNull(int row, int column) {
    m_other.remove(otherKey(row, column));
    mark(row, column, false);
}

void CompactRows::markOther(int row, int column, const QVariant& value) {
    mark(row, column, true);
    m_other.insert(otherKey(row, column), value);
}

// A value for a column of another kind, or one equal to a marker, is kept aside: value() still
// returns it exactly, but cell() says Other.
void CompactRows::setInteger(int row, int column, qint64 value) {
    Column& c = m_columns[std::size_t(column)];
    if (c.kind != ColumnKind::Integer || value == IntegerNull || value == IntegerOther) {
        markOther(row, column, QVariant(value));
        return;
    }
    m_other.remove(otherKey(row, column));
    c.integers[std::size_t(row)] = value;
    touch(row);
}

void CompactRows::setReal(int row, int column, double value) {
    Column& c = m_columns[std::size_t(column)];
    // Only the two marker patterns are turned away; any other NaN is stored in the array like an
    // ordinary number.
    if (c.kind != ColumnKind::Real || bitsOf(value) == RealNull || bitsOf(value) == RealOther) {
        markOther(row, column, QVariant(value));
        return;
    }
    m_other.remove(otherKey(row, column));
    c.reals[std::size_t(row)] = value;
    touch(row);
}

void CompactRows::setDate(int row, int column, qint64 julianDay) {
    Column& c = m_columns[std::size_t(column)];
    // Day 0 is stored as 1 and day 2460311 as 2460312. The highest day accepted is 0xFFFFFFFD,
    // since the next one would be stored as DateOther.
    if (c.kind != ColumnKind::Date || julianDay < 0 || julianDay >= qint64(DateOther) - 1) {
        markOther(row, column, QVariant(QDate::fromJulianDay(julianDay)));
        return;
    }
    m_other.remove(otherKey(row, column));
    c.words[std::size_t(row)] = std::uint32_t(julianDay + 1);
    touch(row);
}

void CompactRows::setText(int row, int column, std::string_view utf8) {
    Column& c = m_columns[std::size_t(column)];
    if (c.kind != ColumnKind::Text) {
        markOther(row, column, QVariant(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))));
        return;
    }
    m_other.remove(otherKey(row, column));
    c.words[std::size_t(row)] = intern(c, utf8);
    touch(row);
}

// The QVariant's type must match the column's kind exactly, so that value() gives back the same
// type: an int in an Integer column is kept aside, not widened to qint64. Only an invalid QVariant
// counts as NULL; a null QString or an invalid QDate is kept aside as it is.
void CompactRows::setValue(int row, int column, const QVariant& value) {
    const ColumnKind kind = m_columns[std::size_t(column)].kind;
    const int type = value.typeId();
    if (type == QMetaType::UnknownType) {
        setNull(row, column);
    } else if (type == QMetaType::LongLong && kind == ColumnKind::Integer) {
        setInteger(row, column, *static_cast<const qint64*>(value.constData()));
    } else if (type == QMetaType::Double && kind == ColumnKind::Real) {
        setReal(row, column, *static_cast<const double*>(value.constData()));
    } else if (type == QMetaType::QDate && kind == ColumnKind::Date &&
               static_cast<const QDate*>(value.constData())->isValid()) {
        setDate(row, column, static_cast<const QDate*>(value.constData())->toJulianDay());
    } else if (type == QMetaType::QString && kind == ColumnKind::Text &&
               !static_cast<const QString*>(value.constData())->isNull()) {
        const QByteArray utf8 = static_cast<const QString*>(value.constData())->toUtf8();
        setText(row, column, std::string_view(utf8.constData(), std::size_t(utf8.size())));
    } else {
        markOther(row, column, value);
    }
}

// Tests the markers before calling anything a value; value() and textId() depend on that.
CompactRows::Cell CompactRows::cell(int row, int column) const {
    const Column& c = m_columns[std::size_t(column)];
    const std::size_t r = std::size_t(row);
    switch (c.kind) {
    case ColumnKind::Integer:
        return c.integers[r] == IntegerNull    ? Cell::Null
               : c.integers[r] == IntegerOther ? Cell::Other
                                               : Cell::Integer;
    case ColumnKind::Real: {
        const std::uint64_t bits = bitsOf(c.reals[r]);
        return bits == RealNull ? Cell::Null : bits == RealOther ? Cell::Other : Cell::Real;
    }
    case ColumnKind::Date:
        return c.words[r] == DateNull    ? Cell::Null
               : c.words[r] == DateOther ? Cell::Other
                                         : Cell::Date;
    case ColumnKind::Text:
    case ColumnKind::Null:
        return c.words[r] == TextNull    ? Cell::Null
               : c.words[r] == TextOther ? Cell::Other
                                         : Cell::Text;
    }
    return Cell::Null;
}

// Nothing is checked here: in a column of another kind the array is empty, and a marker would come
// out as a number. Ask cell() first.
qint64 CompactRows::integer(int row, int column) const {
    return m_columns[std::size_t(column)].integers[std::size_t(row)];
}

double CompactRows::real(int row, int column) const {
    return m_columns[std::size_t(column)].reals[std::size_t(row)];
}

qint64 CompactRows::julianDay(int row, int column) const {
    return qint64(m_columns[std::size_t(column)].words[std::size_t(row)]) - 1;
}

std::uint32_t CompactRows::textId(int row, int column) const {
    return cell(row, column) == Cell::Text ? m_columns[std::size_t(column)].words[std::size_t(row)]
                                           : NoText;
}

std::string_view CompactRows::textOfId(std::uint32_t id) const {
    if (id + 1 >= m_start.size())
        return {};
    return std::string_view(m_bytes).substr(m_start[id], m_start[id + 1] - m_start[id]);
}

std::string_view CompactRows::utf8(int row, int column) const {
    return textOfId(textId(row, column));
}

QString CompactRows::text(int row, int column) const {
    const std::string_view s = utf8(row, column);
    // An empty text comes back as an empty QString that is not null, since setValue() keeps null
    // ones aside instead.
    return s.empty() ? emptyText() : QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QVariant CompactRows::value(int row, int column) const {
    switch (cell(row, column)) {
    case Cell::Null:
        return {};
    case Cell::Integer:
        return QVariant(integer(row, column));
    case Cell::Real:
        return QVariant(real(row, column));
    case Cell::Date:
        return QVariant(QDate::fromJulianDay(julianDay(row, column)));
    case Cell::Text:
        return QVariant(text(row, column));
    case Cell::Other:
        return m_other.value(otherKey(row, column));
    }
    return {};
}

QVariantList CompactRows::row(int row) const {
    QVariantList values;
    // An empty row gives an empty list, not a list of NULLs, so setRow() with the result makes an
    // empty row again.
    if (isEmptyRow(row))
        return values;
    values.reserve(fieldCount());
    for (int c = 0; c < fieldCount(); ++c)
        values.append(value(row, c));
    return values;
}

ResultSet CompactRows::toResultSet(const QList<int>& rows) const {
    ResultSet set;
    set.names = m_names;
    set.kinds = m_kinds;
    set.rows.reserve(rows.size());
    for (const int r : rows)
        set.rows.append(row(r));
    return set;
}

std::uint32_t CompactRows::addText(std::string_view utf8) {
    // m_start begins with a single 0 and gains the end of each text. "abc" gets number 0 and makes
    // it {0, 3}; "de" then gets 1 and makes it {0, 3, 5}.
    const auto id = std::uint32_t(m_start.size() - 1);
    m_bytes.append(utf8);
    m_start.push_back(std::uint32_t(m_bytes.size()));
    return id;
}

// Returns the number of an equal text already in the table, or adds the text. Once a column stops
// sharing, each of its texts gets a new number, even when it equals an earlier one.
std::uint32_t CompactRows::intern(Column& column, std::string_view utf8) {
    if (!column.sharing)
        return addText(utf8);
    constexpr std::uint32_t sample = 4096;
    // Decided once, at the column's 4096th lookup: more than 3072 new texts before it end the
    // sharing. That text itself still goes through the table.
    if (++column.lookedUp == sample && column.added > sample / 4 * 3)
        column.sharing = false;
    // At most half the slots are ever taken, so the search below always meets a free one and ends.
    // The first call finds no slots and makes 64.
    if ((m_shared + 1) * 2 > m_slots.size())
        growSlots();
    // The number of slots is a power of two, so the mask picks a slot from the hash's low bits:
    // hash 130 among 64 slots starts at slot 2.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hashOf(utf8) & mask;; at = (at + 1) & mask) {
        const std::uint32_t id = m_slots[at];
        if (id == NoText) {
            ++column.added;
            ++m_shared;
            return m_slots[at] = addText(utf8);
        }
        if (textOfId(id) == utf8)
            return id;
    }
}

void CompactRows::growSlots() {
    std::vector<std::uint32_t> slots(std::max<std::size_t>(64, m_slots.size() * 2), NoText);
    const std::size_t mask = slots.size() - 1;
    for (const std::uint32_t id : m_slots) {
        if (id == NoText)
            continue;
        // A text's slot depends on the table's size, so each is placed again from its hash. No
        // texts are compared, since the numbers in the table stand for different texts.
        std::size_t at = hashOf(textOfId(id)) & mask;
        while (slots[at] != NoText)
            at = (at + 1) & mask;
        slots[at] = id;
    }
    m_slots = std::move(slots);
}

void CompactRows::squeeze() {
    for (Column& c : m_columns) {
        c.words.shrink_to_fit();
        c.integers.shrink_to_fit();
        c.reals.shrink_to_fit();
    }
    m_bytes.shrink_to_fit();
    m_start.shrink_to_fit();
    m_other.squeeze();
}

std::size_t CompactRows::bytesHeld() const {
    // Counts capacities, not lengths, so spare room is included. m_other, the names and the kinds
    // are left out.
    std::size_t n = m_bytes.capacity() + m_start.capacity() * 4 + m_slots.capacity() * 4 +
                    m_empty.capacity() / 8;
    for (const Column& c : m_columns)
        n += c.words.capacity() * 4 + c.integers.capacity() * 8 + c.reals.capacity() * 8;
    return n;
}

} // namespace store
