/*
 * Reduces typed numbers to canonical text: at two decimals "12.50" becomes "12.5", while "-0.001"
 * rounds to "-0.00", is cut to "-0" and ends as "0".
 */
#include "contracts/editorchecks.h"

namespace contracts {

QString normalisedNumber(const QString& text, int decimals) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return QStringLiteral("0");
    QString s = QString::number(v, 'f', decimals);
    if (decimals > 0) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

} // namespace contracts
