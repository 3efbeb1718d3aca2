/*
 * Sorts result rows in memory by comparing the key columns one after another, with a comparison
 * chosen by the type of the two values.
 */
#include "reports/romanianrows.h"

#include "store/romaniancollation.h"

#include <QDate>

#include <algorithm>

namespace reports {

namespace {

int compareValues(const QVariant& a, const QVariant& b) {
    // An invalid value gives 0 - 1 = -1 against a valid one and so comes first; two invalid ones
    // are equal.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const QString x = a.toString(), y = b.toString();
        return store::RomanianLess(x, y) ? -1 : (store::RomanianLess(y, x) ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Values that cannot be ordered count as equal, leaving the decision to the next column.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    return order == QPartialOrdering::Greater ? 1 : 0;
}

} // namespace

void sortRowsByName(store::ResultSet& rows, const QStringList& columns) {
    QList<int> keys;
    for (const QString& name : columns)
        if (const int c = rows.indexOf(name); c >= 0)
            keys.append(c);
    if (keys.isEmpty())
        return;
    std::stable_sort(rows.rows.begin(), rows.rows.end(),
                     [&](const QVariantList& a, const QVariantList& b) {
                         // The first differing column decides; full ties return false, as a strict
                         // ordering requires.
                         for (const int c : keys)
                             if (const int r = compareValues(a[c], b[c]); r != 0)
                                 return r < 0;
                         return false;
                     });
}

} // namespace reports
