/*
 * Finds contracts near their expiry date and words the result as a Romanian sentence. renewalHint
 * ties the parts together: it reads the number of days, queries the contracts and passes their
 * count on to the text. The day is always a parameter, so results depend only on the arguments and
 * the stored data.
 */
#include "contracts/expiringcontracts.h"

#include "contracts/contractdocument.h"
#include "store/schema.h"

namespace contracts {

using namespace Qt::Literals::StringLiterals;

int expiringDays(const store::Settings& settings) {
    return store::AdminSettings::expiringDaysFrom(settings.ReadSetting(
        QLatin1StringView(ExpiringDaysSection), QLatin1StringView(ExpiringDaysKey)));
}

// An invalid date, as from an empty field, never counts as expiring.
bool expiresWithin(const QDate& expira, const QDate& today, int days) {
    return expira.isValid() && expira >= today && expira <= today.addDays(days);
}

QList<ExpiringContract> expiringContracts(store::Database& db, const QDate& today, int days) {
    // The bounds are those of expiresWithin and must change with it: for 1 March and 60 days, 1
    // March to 30 April, both included.
    const QString sql = u"SELECT IDCON, NRCON, NRCPER, DATACON, EXPIRA, NUME1, NUME2, SUPRAFT "
                        "FROM %1 WHERE EXPIRA >= ? AND EXPIRA <= ? "
                        "ORDER BY EXPIRA, NRCON, IDCON"_s.arg(store::schema::Contract);
    QList<ExpiringContract> out;
    db.forEach(sql, {today, today.addDays(days)},
               [&](const store::ResultSet&, const QVariantList& row) {
                   ExpiringContract c;
                   c.idcon = row[0].toLongLong();
                   c.nrcon = fieldText(row[1]);
                   const QString suffix = row[2].toString().trimmed();
                   if (!suffix.isEmpty())
                       c.nrcon += u'/' + suffix;
                   c.datacon = row[3].toDate();
                   c.expira = row[4].toDate();
                   c.lessor = row[5].toString();
                   c.lessee = row[6].toString();
                   c.surface = row[7].toDouble();
                   out.append(c);
                   return true;
               });
    return out;
}

namespace {
// A count with its noun, "de" between them from twenty on ("7 zile", "60 de zile", "101 zile").
QString counted(int n, const QString& plural) {
    // Only the last two digits decide: 119 gives 19 and no "de", while 120 gives 20 and 100 gives
    // 0, both with "de".
    const int lastTwo = n % 100;
    return QString::number(n) + (lastTwo == 0 || lastTwo >= 20 ? u" de "_s : u" "_s) + plural;
}
} // namespace

QString expiringHint(int count, int days) {
    if (count <= 0)
        return {};
    const QString within =
        days == 1 ? u"in urmatoarea zi."_s : u"in urmatoarele "_s + counted(days, u"zile"_s) + u'.';
    if (count == 1)
        return u"Un contract expira "_s + within;
    return counted(count, u"contracte"_s) + u" expira "_s + within;
}

QString renewalHint(store::Database& db, const store::Settings& settings, const QDate& today) {
    // The days are read once, so the query and the sentence cannot disagree.
    const int days = expiringDays(settings);
    return expiringHint(int(expiringContracts(db, today, days).size()), days);
}

} // namespace contracts
