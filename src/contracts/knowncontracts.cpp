#include "contracts/knowncontracts.h"

#include "store/schema.h"

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {
const QString DateFormat = u"dd.MM.yyyy"_s;
}

KnownContracts::KnownContracts(store::Database& db, const QDate& today) {
    db.forEach(u"SELECT DATACON, NRCON, NRCPER, NUME1, EXPIRA, ACTP, CNP1, CNP2 FROM Contract"_s,
               {}, [&](const store::ResultSet&, const QVariantList& r) {
                   const QDate expira = r[4].toDate();
                   // Contracts expiring today still count as active. Later additions do not extend
                   // m_active, so the same-number check compares with stored contracts.
                   if (expira.isValid() && expira >= today)
                       m_active.insert({r[0].toDate().toJulianDay(), r[1].toLongLong(),
                                        r[2].toString(), r[3].toString()});
                   add(r[0].toDate(), expira, r[1].toString(), r[3].toString(), r[5].toString(),
                       r[6].toString(), r[7].toString(), 0);
                   return true;
               });
    db.forEach(u"SELECT P.TARLANR, P.TARLADEN, P.PARCDET, P.PARCNR, P.SUPRAF, C.DATACON, "
               "C.EXPIRA, C.NUME1, C.NRCON FROM Parcele P JOIN Contract C ON P.IDCON = "
               "C.IDCON"_s,
               {}, [&](const store::ResultSet&, const QVariantList& r) {
                   // The parcel takes its period, lessor and number from its contract, so
                   // parcelClash needs no second lookup.
                   m_parcels[{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toLongLong()}]
                       .append({r[5].toDate(), r[6].toDate(), 0, r[7].toString(), r[8].toString(),
                                r[4].toDouble()});
                   return true;
               });
}

QString KnownContracts::contractClash(const FieldValues& v) const {
    const QDate from = date(v, f::DATACON), to = date(v, f::EXPIRA);
    if (m_active.contains({from.toJulianDay(), v.value(f::NRCON).toLongLong(), text(v, f::NRCPER),
                           text(v, f::NUME1)}))
        return u"Mai exista un contract activ cu acelasi numar!"_s;
    // The deed check compares the start alone, so a contract that has already ended also counts;
    // the checks for parties and parcels ask for a real overlap.
    if (const QString actp = text(v, f::ACTP); !actp.isEmpty())
        if (const auto it = m_deeds.find(actp); it != m_deeds.end())
            for (const Known& k : it->second)
                if (k.from < to)
                    return u"Actul de proprietate %1 mai exista la Contractul nr.%2 !"_s.arg(
                               actp, k.number) +
                           inFile(k);
    const QString cnp1 = text(v, f::CNP1), cnp2 = text(v, f::CNP2);
    // Both date comparisons are strict: a contract ending on 31.10.2024 does not clash with one
    // starting that day.
    if (!cnp1.isEmpty() && !cnp2.isEmpty())
        if (const auto it = m_parties.find({cnp1, cnp2}); it != m_parties.end())
            for (const Known& k : it->second)
                if (k.to > from && k.from < to)
                    return u"Mai exista acest CNP arendas la un contract activ!"_s + inFile(k);
    return {};
}

QString KnownContracts::parcelClash(const ParcelKey& key, const QDate& from,
                                    const QDate& to) const {
    const auto it = m_parcels.find(key);
    if (it == m_parcels.end())
        return {};
    // The first overlapping lease is reported; leases stored in the database come before those of
    // the file.
    for (const Known& k : it->second)
        if (k.from < to && k.to > from)
            return u"Aceasta Parcela mai este arendata de %1 cu Contractul %2/%3 supraf.%4ha "
                   "!"_s.arg(k.lessor, k.number, k.from.toString(DateFormat),
                             QString::number(k.surface, 'g', 10)) +
                   inFile(k);
    return {};
}

void KnownContracts::addContract(const FieldValues& v, int line) {
    add(date(v, f::DATACON), date(v, f::EXPIRA), text(v, f::NRCON), text(v, f::NUME1),
        text(v, f::ACTP), text(v, f::CNP1), text(v, f::CNP2), line);
}
void KnownContracts::addParcel(const ParcelKey& key, const FieldValues& contract, double surface,
                               int line) {
    m_parcels[key].append({date(contract, f::DATACON), date(contract, f::EXPIRA), line,
                           text(contract, f::NUME1), text(contract, f::NRCON), surface});
}

QString KnownContracts::inFile(const Known& k) {
    return k.line > 0 ? u" (linia %1 a fisierului)"_s.arg(k.line) : QString();
}
void KnownContracts::add(const QDate& from, const QDate& to, const QString& number,
                         const QString& lessor, const QString& actp, const QString& cnp1,
                         const QString& cnp2, int line) {
    // The surface is 0 because the contract messages do not use it.
    const Known k{from, to, line, lessor, number, 0};
    if (!actp.isEmpty())
        m_deeds[actp].append(k);
    // Entered even with empty codes, which contractClash does not look up.
    m_parties[{cnp1, cnp2}].append(k);
}

} // namespace contracts
