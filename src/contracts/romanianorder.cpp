#include "contracts/romanianorder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDate>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace contracts {

namespace {

// The sort keys of one column, made once per sort so that comparing two rows is cheap.
struct ColumnKeys {
    std::vector<std::optional<QCollatorSortKey>> text; // for text columns
    int column = -1;
};

int compareValues(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid()); // empty first
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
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

void SortRows(store::ResultSet& rows, const QStringList& fields) {
    static const QCollator romanian = [] {
        QCollator c(QLocale(QLocale::Romanian, QLocale::Romania));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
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
                keys.text.push_back(row[keys.column].isValid() ? std::optional(romanian.sortKey(
                                                                     row[keys.column].toString()))
                                                               : std::nullopt);
        }
        columns.push_back(std::move(keys));
    }
    if (columns.empty())
        return;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const ColumnKeys& c : columns) {
            int r = 0;
            if (!c.text.empty()) {
                const auto &x = c.text[size_t(a)], &y = c.text[size_t(b)];
                r = x && y ? x->compare(*y) : int(bool(x)) - int(bool(y));
            } else {
                r = compareValues(rows.rows[a][c.column], rows.rows[b][c.column]);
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
}

} // namespace contracts
