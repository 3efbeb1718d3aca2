/*
 * Joins a contract's number, suffix and date into one short text with slashes: 12, " A " and no
 * date give "12/A/ -".
 */
#include "contracts/contractlabel.h"

#include <QDate>

namespace contracts {

using namespace Qt::Literals::StringLiterals;

QString numberSuffixDate(const QVariant& number, const QVariant& suffix, const QVariant& date) {
    QString text = number.isValid() ? number.toString() : QString();
    const QString trimmed = suffix.toString().trimmed();
    if (!trimmed.isEmpty())
        text += u"/"_s + trimmed;
    const QDate d = date.toDate();
    return text + u"/"_s + (d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : u" -"_s);
}

} // namespace contracts
