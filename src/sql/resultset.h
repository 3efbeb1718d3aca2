#pragma once
// ResultSet: the rows of one query, fields in order with names and kinds. Grids and the template
// engines walk it; it holds plain values and no connection.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace store {

enum class ColumnKind { Text, Integer, Real, Date, Null };

struct ResultSet {
    QStringList names;        // as the statement names them (upper case for table fields)
    QList<ColumnKind> kinds;  // from the first non-NULL value of the column (or the table field)
    QList<QVariantList> rows; // QString, qint64, double, QDate, or an invalid QVariant for NULL

    int fieldCount() const { return int(names.size()); }
    int rowCount() const { return int(rows.size()); }
    // Column index by name, case-insensitive; -1 when absent.
    int indexOf(const QString& name) const {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QVariant value(int row, const QString& name) const {
        const int c = indexOf(name);
        return c < 0 ? QVariant() : rows[row][c];
    }
};

} // namespace store
