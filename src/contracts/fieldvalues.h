#pragma once
// FieldValues: the values of one contract or parcel as the editors hand them to the register:
// field name (as in store/schema.h) -> QString, qint64, double or QDate.

#include <QDate>
#include <QVariantMap>

namespace contracts {

using FieldValues = QVariantMap;

inline QString text(const FieldValues& v, QLatin1StringView field) {
    return v.value(QString(field)).toString();
}
inline QDate date(const FieldValues& v, QLatin1StringView field) {
    return v.value(QString(field)).toDate();
}

} // namespace contracts
