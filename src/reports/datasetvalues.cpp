/*
 * Classifies the fields of a result and reads their values as spreadsheet numbers.
 */
#include "reports/datasetvalues.h"

#include <QDate>

namespace reports {

// A column past the end of `kinds` counts as not text.
bool isTextField(const store::ResultSet& data, int column) {
    return column < data.kinds.size() && data.kinds[column] == store::ColumnKind::Text;
}

double numericValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QDate) {
        // 1 January 1900 is Julian day 2415021, so it gives 2.
        const QDate d = value.toDate();
        return d.isValid() ? double(d.toJulianDay() - SpreadsheetEpochJulianDay) : 0;
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok ? v : 0;
}

} // namespace reports
