#pragma once
// The filtered list's conditions the report benchmarks run: five at once on the parcel list.

#include "reports/filterconditions.h"

#include <QDate>

namespace bench {

// Contract numbers, contract dates, value, parcel surface and category.
inline reports::FilterChoices fiveConditions() {
    using namespace Qt::Literals::StringLiterals;
    reports::FilterChoices c;
    c.kind = reports::ListKind::Surfaces;
    c.ranges.insert(u"NRCON"_s, {qint64(1), qint64(1000000)});
    c.ranges.insert(u"DATACON"_s, {QDate(2000, 1, 1), QDate(2030, 1, 1)});
    c.ranges.insert(u"VALOARE"_s, {0.0, 100000.0});
    c.ranges.insert(u"SUPRAF"_s, {0.0, 1000.0});
    c.values.insert(u"CATEG"_s, u"Teren arabil"_s);
    return c;
}

} // namespace bench
