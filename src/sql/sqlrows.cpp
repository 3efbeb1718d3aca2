/*
 * Decodes wanted records straight from a table file's raw bytes into result rows, without SQL.
 * Both readRecords() go through walkRecords(), which reads the file in chunks, in file order, and
 * hands each wanted live record to a callback with its place in the requested order. The callback
 * decodes character fields from their stored bytes and the others through valueOf(), then marks
 * the place as filled. Places left unmarked are dropped at the end, so the requested order
 * survives.
 */
#include "sql/sqlrows.h"

#include "sql/sqlvalue.h"

#include "dbf/codepage.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

namespace store::sql {

namespace {

constexpr std::uint32_t ChunkBytes = 1024 * 1024;

// The QString readRow() makes of an empty SQL text.
const QString& emptyText() {
    // Empty but not null: a default QString() would answer isNull() with true.
    static const QString empty = QString::fromUtf8("", 0);
    return empty;
}

QString textOf(std::string_view bytes, dbf::CodePage page) {
    if (bytes.empty())
        return emptyText();
    // One UTF-16 unit per byte, which fits a single-byte code page; the buffer starts
    // uninitialized, so the decoding has to fill all of it.
    QString s(qsizetype(bytes.size()), Qt::Uninitialized);
    dbf::codepage::decodeUtf16(page, bytes, reinterpret_cast<char16_t*>(s.data()));
    return s;
}

// Texts that repeat down a column (localities, categories, crops, neighbours) share one QString
// instead of one allocation per row. A column whose texts hardly repeat (names, ids) stops
// being looked up after a first sample.
class TextColumn {
public:
    explicit TextColumn(dbf::CodePage page)
        : m_page(page) {}
    QString text(std::string_view bytes) {
        if (bytes.empty())
            return emptyText();
        if (!m_sharing)
            return textOf(bytes, m_page);
        ++m_lookups;
        const auto it = m_seen.find(bytes);
        if (it != m_seen.end())
            return it->second;
        QString s = textOf(bytes, m_page);
        // The key is a copy of the bytes, since the caller's view need not outlive this call.
        m_seen.emplace(std::string(bytes), s);
        // Tested on each new text: at the 1024th lookup, 512 distinct texts keep the sharing and
        // 513 end it (1026 > 1024). The second limit bounds the map, ending it at the 8193rd
        // distinct text. Strings already handed out hold their own reference and survive the
        // clear.
        if ((m_lookups >= 1024 && m_seen.size() * 2 > m_lookups) || m_seen.size() > 8192) {
            m_sharing = false;
            m_seen.clear();
        }
        return s;
    }

private:
    // Together with equal_to<> this lets find() take a string_view, so a hit allocates no
    // std::string.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>()(s);
        }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_seen;
    dbf::CodePage m_page;
    std::size_t m_lookups = 0;
    bool m_sharing = true;
};

// One field value as SQL shows it (see resultValue and readRow).
QVariant valueOf(const dbf::Value& v, ColumnType type) {
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return type == ColumnType::Real ? QVariant(double(*i)) : QVariant(qint64(*i));
    // The column type decides the type of the number. Rounding takes halves away from zero: 2.5
    // gives 3, -2.5 gives -3.
    if (const auto* d = std::get_if<double>(&v))
        return type == ColumnType::Integer ? QVariant(qint64(std::llround(*d))) : QVariant(*d);
    if (const auto* date = std::get_if<dbf::Date>(&v))
        return QDate(date->year, date->month, date->day);
    if (const auto* b = std::get_if<bool>(&v))
        return QVariant(qint64(*b ? 1 : 0));
    if (const auto* s = std::get_if<std::string>(&v))
        return QString::fromStdString(*s);
    return type == ColumnType::Text ? QVariant(emptyText()) : QVariant();
}

} // namespace

ColumnKind kindOfField(const dbf::FieldDescriptor& field) {
    switch (columnTypeOf(field)) {
    case ColumnType::Text:
        return ColumnKind::Text;
    case ColumnType::Integer:
    case ColumnType::Logical:
        return ColumnKind::Integer;
    case ColumnType::Real:
        return ColumnKind::Real;
    case ColumnType::Date:
        return ColumnKind::Date;
    }
    return ColumnKind::Null;
}

namespace {

// Calls `put(raw, at)` for every live record of `rowids` with its place `at` among them; false
// when some record was deleted or gone since the row ids were taken.
template <typename Put>
bool walkRecords(dbf::Table& file, const std::vector<std::int64_t>& rowids, Put put) {
    // Where each wanted record goes in the result; -1 for records not asked for.
    const std::uint32_t count = file.recordCount();
    // Sized by the file, not by the request; a row id is the record's index from 0. An id given
    // twice keeps its last place and leaves the earlier one unfilled; an id out of range gets
    // none. Either makes the result false.
    std::vector<qsizetype> place(count, -1);
    for (std::size_t i = 0; i < rowids.size(); ++i)
        if (rowids[i] >= 0 && rowids[i] < std::int64_t(count))
            place[std::size_t(rowids[i])] = qsizetype(i);
    const std::uint32_t length = std::max<std::uint32_t>(1, file.recordLength());
    // Records of 200 bytes come 5242 to a chunk; a record longer than a chunk is still read, one
    // at a time.
    const std::uint32_t perChunk = std::max<std::uint32_t>(1, ChunkBytes / length);
    std::vector<char> chunk;
    std::size_t read = 0;
    for (std::uint32_t first = 0; first < count;) {
        const std::uint32_t got = file.readRaw(first, std::min(perChunk, count - first), chunk);
        if (got == 0)
            break;
        for (std::uint32_t r = 0; r < got; ++r) {
            const qsizetype at = place[first + r];
            const char* raw = chunk.data() + std::size_t(r) * length;
            if (at < 0 || dbf::Table::isDeleted(raw))
                continue;
            put(raw, at);
            ++read;
        }
        first += got;
    }
    // Each record counted filled a place of its own, so equal numbers mean that no place is empty.
    return read == rowids.size();
}

struct FieldTypes {
    std::vector<ColumnType> types;
    std::vector<bool> text;
    FieldTypes(const dbf::Table& file, const std::vector<int>& fields) {
        for (const int f : fields) {
            const dbf::FieldDescriptor& d = file.fields()[std::size_t(f)];
            types.push_back(columnTypeOf(d));
            // Goes by the field's dBASE type, not its SQL type: other fields take the decodeInto()
            // way even if their column is Text.
            text.push_back(d.type == dbf::FieldType::Character);
        }
    }
};

} // namespace

void readRecords(dbf::Table& file, const std::vector<int>& fields,
                 const std::vector<std::int64_t>& rowids, ResultSet& out) {
    const FieldTypes kinds(file, fields);
    std::vector<TextColumn> texts(fields.size(), TextColumn(file.codePage()));
    // Made beforehand because records arrive in file order: for row ids {7, 2}, record 2 comes
    // first and goes to rows[1], then record 7 to rows[0]. `out` is not touched until the walk is
    // over, so an exception leaves it as it was.
    QList<QVariantList> rows(qsizetype(rowids.size()));
    std::vector<bool> filled(rowids.size(), false);
    dbf::Value scratch{std::string()};
    const bool whole = walkRecords(file, rowids, [&](const char* raw, qsizetype at) {
        QVariantList& row = rows[at];
        row.reserve(qsizetype(fields.size()));
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (kinds.text[c]) {
                row.append(texts[c].text(file.storedText(raw, fields[c])));
            } else {
                file.decodeInto(raw, fields[c], scratch);
                row.append(valueOf(scratch, kinds.types[c]));
            }
        }
        filled[std::size_t(at)] = true;
    });
    // With every place filled and no earlier rows to keep, the list moves over whole; otherwise
    // the filled rows are appended after those already there.
    if (whole && out.rows.isEmpty()) {
        out.rows = std::move(rows);
        return;
    }
    out.rows.reserve(out.rows.size() + rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (filled[std::size_t(i)])
            out.rows.append(std::move(rows[i]));
}

void readRecords(dbf::Table& file, const std::vector<int>& fields,
                 const std::vector<std::int64_t>& rowids, CompactRows& out) {
    const FieldTypes kinds(file, fields);
    const dbf::CodePage page = file.codePage();
    // All requested rows exist before the walk, since they are set by position and out of order.
    // Here an exception midway leaves `out` partly filled.
    out.resize(int(rowids.size()));
    std::vector<bool> filled(rowids.size(), false);
    dbf::Value scratch{std::string()};
    std::string utf8;
    const bool whole = walkRecords(file, rowids, [&](const char* raw, qsizetype at) {
        const int row = int(at);
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const int column = int(c);
            if (kinds.text[c]) {
                // decodeAppend() adds to the string, so without the clear the previous text would
                // run into this one.
                utf8.clear();
                dbf::codepage::decodeAppend(page, file.storedText(raw, fields[c]), utf8);
                out.setText(row, column, utf8);
            } else {
                file.decodeInto(raw, fields[c], scratch);
                out.setValue(row, column, valueOf(scratch, kinds.types[c]));
            }
        }
        filled[std::size_t(at)] = true;
    });
    if (!whole)
        out.keepRows(filled);
    out.squeeze();
}

} // namespace store::sql
