/*
 * Turns administration settings between the text people type or a file stores and the numbers kept
 * in memory, and list positions into names. The constants pass through fixed point in both
 * directions, while the renewal days have two readers, a strict one for typed text and a forgiving
 * one for stored text.
 */
#include "store/adminsettings.h"

#include "sql/text.h"

#include <algorithm>

namespace store {

QString AdminSettings::cleanCommune(const QString& text) {
    return CleanText(text.toUpper());
}

QString AdminSettings::fixedText(qint64 value) {
    // Format 'g' drops trailing zeros, so 55000 gives "5.5" and 600000 gives "60".
    return QString::number(double(value) / double(FixedPointScale), 'g', 15);
}

std::optional<qint64> AdminSettings::fixedValue(const QString& text) {
    bool ok = false;
    // Reads a point as the decimal mark whatever the system locale: "5.5" gives 55000, "5,5" gives
    // none.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return qRound64(v * double(FixedPointScale));
}

std::optional<int> AdminSettings::typedExpiringDays(const QString& text) {
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    if (!ok || days < 1 || days > MostExpiringDays)
        return std::nullopt;
    return days;
}

int AdminSettings::expiringDaysFrom(const QString& text) {
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    // A number too large for int fails the conversion and so gives 60, whereas 5000 is cut to
    // 3660.
    if (!ok || days < 1)
        return DefaultExpiringDays;
    return std::min(days, MostExpiringDays);
}

const QStringList& AdminSettings::counties() {
    // countyIndex is a position in this list, so reordering or inserting names changes the county
    // an existing index means.
    static const QStringList list =
        QStringLiteral(
            "ALBA,ARAD,ARGES,BACAU,BIHOR,BISTRITA-NASAUD,BOTOSANI,BRASOV,BRAILA,BUZAU,CARAS-"
            "SEVERIN,"
            "CALARASI,CLUJ,CONSTANTA,COVASNA,DAMBOVITA,DOLJ,GALATI,GIURGIU,GORJ,HARGHITA,HUNEDOARA,"
            "IALOMITA,IASI,ILFOV,MARAMURES,MEHEDINTI,MURES,NEAMT,OLT,PRAHOVA,SATU-MARE,SALAJ,SIBIU,"
            "SUCEAVA,TELEORMAN,TIMIS,TULCEA,VASLUI,VALCEA,VRANCEA,BUCURESTI")
            .split(QLatin1Char(','));
    return list;
}

const QStringList& AdminSettings::localityTypes() {
    static const QStringList list{QStringLiteral("COMUNA"), QStringLiteral("ORASUL"),
                                  QStringLiteral("MUNICIPIUL")};
    return list;
}

QString AdminSettings::countyName() const {
    return countyIndex >= 0 && countyIndex < counties().size() ? counties().at(countyIndex)
                                                               : QString();
}

QString AdminSettings::localityTypeName() const {
    return localityTypeIndex >= 0 && localityTypeIndex < localityTypes().size()
               ? localityTypes().at(localityTypeIndex)
               : QString();
}

} // namespace store
