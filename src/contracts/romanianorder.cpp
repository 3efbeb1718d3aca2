#include "contracts/romanianorder.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace contracts {

namespace {

// The Romanian alphabet; ş and ţ also stand for the comma-below letters.
const QString Alphabet = QStringLiteral("A\u0102\u00C2BCDEFGHI\u00CEJKLMNOPQRS\u015ET\u0162UVWXYZ");

// The weight of one character in a name: blanks, digits and signs first (by code), then the
// letters in Romanian order whatever their case (other accented letters as their base letter),
// then every other character by code.
char16_t weightOf(QChar c) {
    static const auto table = [] {
        std::array<char16_t, 0x0250> w{};
        for (char16_t u = 0; u < w.size(); ++u) {
            QChar letter = QChar(u).toUpper();
            if (letter.unicode() == 0x0218 || letter.unicode() == 0x021A)
                letter = QChar(letter.unicode() == 0x0218 ? 0x015E : 0x0162);
            qsizetype at = Alphabet.indexOf(letter);
            if (at < 0 && letter.decompositionTag() == QChar::Canonical)
                at = Alphabet.indexOf(letter.decomposition().at(0));
            w[u] = at >= 0 ? char16_t(0x0100 + at) : (u < 0x80 ? u : char16_t(0x0200 + u));
        }
        return w;
    }();
    const char16_t u = c.unicode();
    return u < table.size() ? table[u] : char16_t(u < 0xF000 ? u + 0x0800 : 0xFFFF);
}

std::u16string keyOf(const QString& text) {
    std::u16string key;
    key.reserve(size_t(text.size()));
    for (const QChar c : text)
        key.push_back(weightOf(c));
    return key;
}

// The sort keys of one column, made once per sort so that comparing two rows is cheap.
struct ColumnKeys {
    std::vector<std::optional<std::u16string>> text; // for text columns
    std::vector<double> value;                       // for the others; NaN when empty
    int column = -1;
};

// Numbers by value, dates by their day; empty values (NaN) first.
int compareNumbers(double x, double y) {
    if (std::isnan(x) || std::isnan(y))
        return int(!std::isnan(x)) - int(!std::isnan(y));
    return x < y ? -1 : (y < x ? 1 : 0);
}

double valueOf(const QVariant& v) {
    if (!v.isValid())
        return std::nan("");
    return v.typeId() == QMetaType::QDate ? double(v.toDate().toJulianDay()) : v.toDouble();
}

} // namespace

QStringList OrderFields(const QString& orderBy) {
    QString list = orderBy.trimmed();
    if (list.startsWith(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
        list = list.mid(8);
    QStringList fields;
    for (const QString& f : list.split(u',', Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            fields.append(f.trimmed().toUpper());
    return fields;
}

std::vector<int> SortRows(store::ResultSet& rows, const QStringList& fields) {
    const qsizetype n = rows.rows.size();
    std::vector<ColumnKeys> columns;
    for (const QString& field : fields) {
        ColumnKeys keys;
        keys.column = rows.indexOf(field);
        if (keys.column < 0)
            continue;
        bool isText = false;
        for (const QVariantList& row : std::as_const(rows.rows))
            if (row[keys.column].isValid()) {
                isText = row[keys.column].typeId() == QMetaType::QString;
                break;
            }
        if (isText) {
            keys.text.reserve(size_t(n));
            for (const QVariantList& row : std::as_const(rows.rows))
                keys.text.push_back(row[keys.column].isValid()
                                        ? std::optional(keyOf(row[keys.column].toString()))
                                        : std::nullopt);
        } else {
            keys.value.reserve(size_t(n));
            for (const QVariantList& row : std::as_const(rows.rows))
                keys.value.push_back(valueOf(row[keys.column]));
        }
        columns.push_back(std::move(keys));
    }
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (columns.empty())
        return order;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const ColumnKeys& c : columns) {
            int r = 0;
            if (!c.text.empty()) {
                const auto &x = c.text[size_t(a)], &y = c.text[size_t(b)];
                r = x && y ? x->compare(*y) : int(bool(x)) - int(bool(y));
            } else {
                r = compareNumbers(c.value[size_t(a)], c.value[size_t(b)]);
            }
            if (r != 0)
                return r < 0;
        }
        return false;
    });
    QList<QVariantList> sorted;
    sorted.reserve(n);
    for (const int i : order)
        sorted.append(std::move(rows.rows[i]));
    rows.rows = std::move(sorted);
    return order;
}

} // namespace contracts
