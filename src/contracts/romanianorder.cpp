/*
 * Sorts loaded rows by a list of columns, names by Romanian letter weights and other values as the
 * table engine orders them. sorted() prepares keys before it sorts, and its comparison goes from
 * one packed number a row, to weights or stored keys, to the cells themselves. compare() ranks
 * just two rows and reads the cells directly. Stored keys hold views into the rows, so these must
 * not change while a sort runs. Name weights can outlive one sort in a SortKeys, to be used again
 * until it is cleared or the row count differs.
 */
#include "contracts/romanianorder.h"

#include "store/romaniancollation.h"

#include <QDate>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>

namespace contracts {

namespace {

using store::CompactRows;
using Cell = CompactRows::Cell;

const QString* textOf(const QVariant& v) {
    return v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData()) : nullptr;
}

int sign(int r) {
    return (r > 0) - (r < 0);
}

// Calls `unit` with every UTF-16 unit of the UTF-8 text `s` (made by the row store, so valid).
template <typename Unit>
void forEachUnit(std::string_view s, Unit unit) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The lead byte gives the length and the top bits, each further byte six more: C8 99 gives
        // 8, then 8 << 6 | 0x19 = 0x219. The size check in the loop keeps a cut text from being
        // read past its end.
        char32_t cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        // Letters above U+FFFF are two units in a QString, so they are split the same way here:
        // U+1F600 gives D83D and DE00. A name then gets the same weights whether read as UTF-8 or
        // as a QString.
        if (cp > 0xFFFF) {
            unit(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            unit(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            unit(char16_t(cp));
        }
    }
}

// The text of a value held as text (also one kept aside), or nothing.
std::optional<QString> nameOf(const CompactRows& rows, int row, int column) {
    switch (rows.cell(row, column)) {
    case Cell::Text:
        return rows.text(row, column);
    case Cell::Other: {
        const QVariant v = rows.value(row, column);
        if (const QString* s = textOf(v))
            return *s;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Two names by their Romanian weights; 0 when either is not a text.
int compareNames(const CompactRows& rows, int ra, int rb, int column) {
    // Equal ids mean the same stored text, so nothing needs decoding.
    if (rows.cell(ra, column) == Cell::Text && rows.cell(rb, column) == Cell::Text &&
        rows.textId(ra, column) == rows.textId(rb, column))
        return 0;
    const std::optional<QString> a = nameOf(rows, ra, column), b = nameOf(rows, rb, column);
    if (!a || !b)
        return 0;
    return store::CompareRomanian(*a, *b);
}

// Two UTF-8 texts in the order of their UTF-16 units, as QString::compare gives it. Byte order
// is that order except where a letter above U+FFFF meets one from U+E000 on (their first bytes
// differ there, from 0xEE on).
int compareUtf8(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    const auto at = std::mismatch(a.begin(), a.begin() + std::ptrdiff_t(n), b.begin());
    if (at.first == a.begin() + std::ptrdiff_t(n))
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    const auto x = static_cast<unsigned char>(*at.first),
               y = static_cast<unsigned char>(*at.second);
    // U+E000 starts with EE and U+10000 with F0, so bytes put U+E000 first; in UTF-16 the other
    // begins with D800 and comes first. Such pairs are compared as QStrings.
    if (x >= 0xEE && y >= 0xEE)
        return sign(QString::compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                                     QString::fromUtf8(b.data(), qsizetype(b.size()))));
    return x < y ? -1 : 1;
}

bool isNumber(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int;
}

// Stored values as the table engine orders them: empty first, then numbers by value, then dates
// (kept as ISO text there) and texts by code.
int compareStored(const QVariant& x, const QVariant& y) {
    const auto rank = [](const QVariant& v) { return !v.isValid() ? 0 : (isNumber(v) ? 1 : 2); };
    const int rx = rank(x), ry = rank(y);
    if (rx != ry || rx == 0)
        return rx < ry ? -1 : (rx > ry ? 1 : 0);
    if (rx == 1) {
        // Integers are compared as integers because a double holds them all exactly only up to
        // 2^53: 9007199254740993 would equal 9007199254740992.
        if (x.typeId() != QMetaType::Double && y.typeId() != QMetaType::Double) {
            const qint64 a = x.toLongLong(), b = y.toLongLong();
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        const double a = x.toDouble(), b = y.toDouble();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if (x.typeId() == QMetaType::QDate && y.typeId() == QMetaType::QDate) {
        const qint64 a = x.toDate().toJulianDay(), b = y.toDate().toJulianDay();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const QString *a = textOf(x), *b = textOf(y);
    if (a && b)
        return sign(QString::compare(*a, *b));
    return sign(QString::compare(x.toString(), y.toString()));
}

// compareStored() of two values of one column, read where they are stored.
int compareCells(const CompactRows& rows, int ra, int rb, int column) {
    const Cell x = rows.cell(ra, column), y = rows.cell(rb, column);
    const auto number = [](Cell c) { return c == Cell::Integer || c == Cell::Real; };
    // After this test there remain pairs with an empty cell, two numbers, two dates or two texts.
    // A date against a text, or a value kept aside, takes the general comparison.
    if (x == Cell::Other || y == Cell::Other ||
        (x != y && x != Cell::Null && y != Cell::Null && !(number(x) && number(y))))
        return compareStored(rows.value(ra, column), rows.value(rb, column));
    const auto rank = [&](Cell c) { return c == Cell::Null ? 0 : (number(c) ? 1 : 2); };
    const int kx = rank(x), ky = rank(y);
    if (kx != ky || kx == 0)
        return kx < ky ? -1 : (kx > ky ? 1 : 0);
    if (x == Cell::Integer && y == Cell::Integer) {
        const qint64 a = rows.integer(ra, column), b = rows.integer(rb, column);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (kx == 1) {
        const double a =
            x == Cell::Integer ? double(rows.integer(ra, column)) : rows.real(ra, column);
        const double b =
            y == Cell::Integer ? double(rows.integer(rb, column)) : rows.real(rb, column);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if (x == Cell::Date) {
        const qint64 a = rows.julianDay(ra, column), b = rows.julianDay(rb, column);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (rows.textId(ra, column) == rows.textId(rb, column))
        return 0;
    return compareUtf8(rows.utf8(ra, column), rows.utf8(rb, column));
}

// The sort key of one stored value, made once per sort: compares as compareCells does.
struct StoredKey {
    int rank = 0; // empty, integer, real, date, text; 5: compared through compareCells
    qint64 integer = 0;
    double real = 0;
    std::uint32_t textId = CompactRows::NoText;
    // A view into the rows' own text, valid only while the rows stay unchanged.
    std::string_view text;

    StoredKey(const CompactRows& rows, int row, int column) {
        switch (rows.cell(row, column)) {
        case Cell::Null:
            break;
        case Cell::Integer:
            rank = 1;
            integer = rows.integer(row, column);
            real = double(integer);
            break;
        case Cell::Real:
            rank = 2;
            real = rows.real(row, column);
            break;
        case Cell::Date:
            rank = 3;
            integer = rows.julianDay(row, column);
            break;
        case Cell::Text:
            rank = 4;
            textId = rows.textId(row, column);
            text = rows.utf8(row, column);
            break;
        case Cell::Other:
            rank = 5;
            break;
        }
    }
};

int compareKeys(const StoredKey& a, const StoredKey& b, const CompactRows& rows, int ra, int rb,
                int column) {
    if (a.rank == 5 || b.rank == 5)
        return compareCells(rows, ra, rb, column);
    if (a.rank == b.rank && a.rank == 1)
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    if ((a.rank == 1 || a.rank == 2) && (b.rank == 1 || b.rank == 2))
        return a.real < b.real ? -1 : (b.real < a.real ? 1 : 0);
    if (a.rank == 3 && b.rank == 3)
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    if (a.rank == 4 && b.rank == 4)
        return a.textId == b.textId ? 0 : compareUtf8(a.text, b.text);
    if (a.rank == 0 || b.rank == 0)
        return a.rank < b.rank ? -1 : (a.rank > b.rank ? 1 : 0);
    // What is left is a date against a text.
    return compareCells(rows, ra, rb, column);
}

// The Romanian weights of one text column of every row, side by side in one buffer, with the
// first four of each name packed in one number that settles most comparisons at once. Indexed by
// row; a row left empty (a contract gone) has no weights.
class NameKeys {
public:
    NameKeys(const CompactRows& rows, int column) {
        const size_t n = size_t(rows.rowCount());
        m_start.reserve(n + 1);
        m_prefix.reserve(n);
        for (int row = 0; row < rows.rowCount(); ++row) {
            const size_t start = m_weights.size();
            // Pushed for empty rows too, so that position equals row number. With the end added
            // after the loop, row i owns the weights from m_start[i] up to m_start[i + 1]: names
            // of 3, 0 and 5 letters give 0, 3, 3, 8.
            m_start.push_back(start);
            if (!rows.isEmptyRow(row)) {
                if (rows.cell(row, column) == Cell::Text) {
                    forEachUnit(rows.utf8(row, column), [&](char16_t u) {
                        m_weights.push_back(store::RomanianWeight(QChar(u)));
                    });
                } else if (const std::optional<QString> s = nameOf(rows, row, column)) {
                    for (const QChar c : *s)
                        m_weights.push_back(store::RomanianWeight(c));
                }
            }
            // The first weight takes the highest 16 bits, so comparing two prefixes as numbers
            // compares the names weight by weight: weights 7 and 9 give 7 << 48 | 9 << 32. Missing
            // ones count as 0, which never puts a shorter name after its longer continuation. This
            // must run before the next row's weights are added, because the end of the buffer is
            // taken as the end of the name.
            std::uint64_t prefix = 0;
            for (size_t k = 0; k < 4; ++k)
                prefix = prefix << 16 | (start + k < m_weights.size() ? m_weights[start + k] : 0);
            m_prefix.push_back(prefix);
        }
        m_start.push_back(m_weights.size());
        m_weights.shrink_to_fit();
    }
    size_t rowCount() const { return m_prefix.size(); }
    std::uint64_t prefix(size_t i) const { return m_prefix[i]; }
    int compare(size_t i, size_t j) const {
        if (m_prefix[i] != m_prefix[j])
            return m_prefix[i] < m_prefix[j] ? -1 : 1;
        return sign(at(i).compare(at(j)));
    }

private:
    std::u16string_view at(size_t i) const {
        return {m_weights.data() + m_start[i], m_start[i + 1] - m_start[i]};
    }
    std::vector<char16_t> m_weights;
    std::vector<size_t> m_start;
    std::vector<std::uint64_t> m_prefix;
};

} // namespace

struct SortKeys::Impl {
    // A map keeps its elements in place when others are added, which sorted() needs: it holds
    // pointers to several columns' weights at once.
    std::map<int, NameKeys> names; // by column
};

SortKeys::SortKeys() = default;
SortKeys::~SortKeys() = default;

void SortKeys::clear() {
    d.reset();
}

RowOrder::RowOrder(const store::CompactRows& rows, const QStringList& fields, bool romanian,
                   const QString& idField)
    : m_rows(&rows)
    , m_id(rows.indexOf(idField)) {
    // Fields the rows do not have are skipped, not refused. Weights apply only to columns of kind
    // Text; other columns keep their stored order even when `romanian` is set.
    for (const QString& field : fields) {
        const int at = rows.indexOf(field);
        if (at >= 0)
            m_columns.push_back(
                {at, romanian && rows.kinds().value(at) == store::ColumnKind::Text});
    }
}

int RowOrder::compare(int a, int b) const {
    for (const Column& c : m_columns) {
        // Names equal by weight still go on to the stored comparison, so that two spellings get a
        // fixed order; only then does the next column count.
        if (c.romanian)
            if (const int r = compareNames(*m_rows, a, b, c.at))
                return r;
        if (const int r = compareCells(*m_rows, a, b, c.at))
            return r;
    }
    return m_id < 0 ? 0 : compareCells(*m_rows, a, b, m_id);
}

QList<int> RowOrder::sorted(const QList<int>& subset, SortKeys* kept) const {
    const CompactRows& rows = *m_rows;
    const size_t n = size_t(subset.size());
    std::vector<NameKeys> made;
    std::vector<const NameKeys*> names;
    // The weights of a name column: kept ones when they stand for these rows, else made now.
    const auto nameKeys = [&](int column) -> const NameKeys* {
        if (!kept) {
            // The reserve is needed, not just faster: `names` keeps pointers into `made`, and a
            // vector that grew would move its elements and leave them dangling.
            made.reserve(m_columns.size());
            return &made.emplace_back(rows, column);
        }
        if (!kept->d)
            kept->d = std::make_unique<SortKeys::Impl>();
        auto found = kept->d->names.find(column);
        // Kept weights are recognised by the row count alone: 500 rows kept and 501 loaded means
        // making them again. An edited name that leaves the count as it was goes unnoticed here,
        // so clear() has to come before the next sort.
        if (found == kept->d->names.end() || found->second.rowCount() != size_t(rows.rowCount()))
            found = kept->d->names.insert_or_assign(column, NameKeys(rows, column)).first;
        return &found->second;
    };
    std::vector<std::vector<StoredKey>> stored;
    for (const Column& c : m_columns) {
        // Names tie rarely (the same name but for letter case): their stored values are
        // compared then, not made into keys beforehand.
        std::vector<StoredKey>& keys = stored.emplace_back();
        // `stored` gets an entry for every column, empty for names, so that stored[k] belongs to
        // column k. `names` holds only the name columns and is walked with its own counter.
        if (c.romanian) {
            names.push_back(nameKeys(c.at));
            continue;
        }
        keys.reserve(n);
        for (const int row : subset)
            keys.emplace_back(rows, row, c.at);
    }
    std::vector<StoredKey> ids;
    if (m_id >= 0) {
        ids.reserve(n);
        for (const int row : subset)
            ids.emplace_back(rows, row, m_id);
    }
    // The first column as one number a row, in an order that agrees with the full comparison
    // where two numbers differ: most comparisons end there.
    std::vector<std::uint64_t> primary(n, 0);
    if (!m_columns.empty()) {
        if (m_columns.front().romanian) {
            for (size_t i = 0; i < n; ++i)
                primary[i] = names.front()->prefix(size_t(subset[qsizetype(i)]));
        } else {
            const std::vector<StoredKey>& keys = stored.front();
            // Only a column of integers or of dates, empties allowed, is packed. For other stored
            // columns primary stays 0 and each comparison takes the long way.
            const bool whole = std::all_of(keys.begin(), keys.end(),
                                           [](const StoredKey& k) { return k.rank <= 1; });
            const bool dates = std::all_of(keys.begin(), keys.end(), [](const StoredKey& k) {
                return k.rank == 0 || k.rank == 3;
            });
            // Flipping the sign bit turns signed order into unsigned order: 0 becomes 2^63 and -1
            // becomes 2^63 - 1, so -1 stays below. An empty value is 0, the lowest; the smallest
            // possible integer also gives 0, and the full comparison settles that tie.
            if (whole || dates)
                for (size_t i = 0; i < n; ++i)
                    primary[i] = keys[i].rank == 0
                                     ? 0
                                     : std::uint64_t(keys[i].integer) ^ (std::uint64_t(1) << 63);
        }
    }
    // Positions in `subset` are sorted, not row numbers, because stored keys and ids are held by
    // position; name weights are held by row, hence both i, j and a, b below.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int i, int j) {
        if (primary[size_t(i)] != primary[size_t(j)])
            return primary[size_t(i)] < primary[size_t(j)];
        const int a = subset[i], b = subset[j];
        size_t name = 0;
        for (size_t k = 0; k < m_columns.size(); ++k) {
            const Column& c = m_columns[k];
            if (c.romanian) {
                const NameKeys& keys = *names[name++];
                if (const int r = keys.compare(size_t(a), size_t(b)))
                    return r < 0;
            }
            // A name column comes here only when its weights tie; it has no stored keys, so the
            // cells are read.
            const int r = c.romanian ? compareCells(rows, a, b, c.at)
                                     : compareKeys(stored[k][size_t(i)], stored[k][size_t(j)], rows,
                                                   a, b, c.at);
            if (r != 0)
                return r < 0;
        }
        // std::sort needs a strict order, so equal rows must give false. It does not keep the
        // order of equal rows either, so the id is what makes the result repeatable.
        return m_id >= 0 && compareKeys(ids[size_t(i)], ids[size_t(j)], rows, a, b, m_id) < 0;
    });
    QList<int> result;
    result.reserve(subset.size());
    for (const int i : order)
        result.append(subset[i]);
    return result;
}

QStringList OrderFields(const QString& orderBy) {
    QString list = orderBy.trimmed();
    // Eight is the length of ORDER BY. What lies between commas is taken whole as a field name:
    // ORDER BY DATACON, NRCON gives DATACON and NRCON.
    if (list.startsWith(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
        list = list.mid(8);
    QStringList fields;
    for (const QString& f : list.split(u',', Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            fields.append(f.trimmed().toUpper());
    return fields;
}

} // namespace contracts
