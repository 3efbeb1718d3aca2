/*
 * Reads one cell as text, date or number; what cannot be read as a date or number comes back as an
 * invalid date or as nothing. importDate and importNumber try the cell's own type first and then
 * parse its trimmed text. The functions share no state.
 */
#include "contracts/importvalues.h"

#include <QRegularExpression>

#include <cmath>

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {
// Day numbers of spreadsheets count from 30 December 1899; 1 January 1900 to 31 December 9999.
const QDate SpreadsheetEpoch(1899, 12, 30);
constexpr double FirstDay = 1, LastDay = 2958465;
} // namespace

QString importText(const QVariant& cell) {
    if (!cell.isValid())
        return {};
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        // The bound keeps the cast to qint64 in range and whole numbers free of an exponent:
        // 1234567 gives "1234567", and 2.50 gives "2.5" through the line below.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (cell.typeId() == QMetaType::QDate)
        return cell.toDate().toString(u"dd.MM.yyyy"_s);
    return cell.toString().trimmed();
}

QDate importDate(const QVariant& cell) {
    if (!cell.isValid())
        return {};
    if (cell.typeId() == QMetaType::QDate)
        return cell.toDate();
    if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::LongLong ||
        cell.typeId() == QMetaType::Int) {
        const double d = cell.toDouble();
        if (!std::isfinite(d) || d < FirstDay || d > LastDay)
            return {};
        // The fraction is the time of day and is dropped: 45000.75 gives 15 March 2023.
        return SpreadsheetEpoch.addDays(qint64(std::floor(d)));
    }
    static const QRegularExpression dayFirst(
        u"^(\\d{1,2})[./-](\\d{1,2})[./-](\\d{4})(?:\\s+\\d{1,2}:\\d{2}(?::\\d{2})?)?$"_s);
    static const QRegularExpression yearFirst(
        u"^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"_s);
    const QString text = cell.toString().trimmed();
    // A day number written as text (a file saved from a spreadsheet without its date format):
    // five digits only, 1927 to 2173, so that a year or a short number is never taken for one.
    static const QRegularExpression dayNumber(u"^\\d{5}$"_s);
    if (dayNumber.match(text).hasMatch())
        return SpreadsheetEpoch.addDays(text.toLongLong());
    // The patterns check the shape alone; QDate checks the calendar, so 31.02.2024 matches here
    // and still comes back invalid. 03/04/2024 is 3 April.
    if (const auto m = dayFirst.match(text); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (const auto m = yearFirst.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

std::optional<double> importNumber(const QVariant& cell) {
    if (!cell.isValid())
        return std::nullopt;
    if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::LongLong ||
        cell.typeId() == QMetaType::Int) {
        const double d = cell.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    QString text = cell.toString().trimmed();
    text.remove(u' ');
    text.remove(QChar(0x00A0));
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype comma = text.lastIndexOf(u','), dot = text.lastIndexOf(u'.');
    // With both marks, "1.234,50" becomes 1234.50. A mark on its own is read as the decimal one,
    // so "1.234" and "1,234" are both 1.234, and "1,234,567" fails the pattern below.
    if (comma >= 0 && dot >= 0) {
        // The later mark is the decimal one, the other groups thousands.
        const QChar grouping = comma > dot ? u'.' : u',';
        text.remove(grouping);
        text.replace(u',', u'.');
    } else if (comma >= 0) {
        text.replace(u',', u'.');
    }
    static const QRegularExpression plain(u"^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

} // namespace contracts
