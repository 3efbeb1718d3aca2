/*
 * Totals the amounts due and paid per contract in the database, then converts the sums from whole
 * bani to lei. The left join keeps contracts without payment rows.
 */
#include "payments/balance.h"

#include "contracts/contractdocument.h"

namespace payments {

using namespace Qt::Literals::StringLiterals;

QList<ContractBalance> contractBalances(store::Database& db, std::optional<qint64> idcon) {
    // Sums in bani, so that the remainder is exact.
    const QString sql =
        u"SELECT C.IDCON, C.NRCON, C.NUME1, "
        "COALESCE(SUM(ROUND(P.DEPLATA * 100)), 0), COALESCE(SUM(ROUND(P.PLATA * 100)), 0) "
        "FROM Contract C LEFT JOIN Plati2 P ON P.IDCON = C.IDCON "
        "WHERE ? IS NULL OR C.IDCON = ? GROUP BY C.IDCON, C.NRCON, C.NUME1 ORDER BY C.IDCON"_s;
    // The id is bound twice: a null makes the first test true and lists every contract, otherwise
    // the second test picks one.
    const QVariant id = idcon ? QVariant(*idcon) : QVariant();
    QList<ContractBalance> out;
    db.forEach(sql, {id, id}, [&](const store::ResultSet&, const QVariantList& row) {
        ContractBalance b;
        b.idcon = row[0].toLongLong();
        b.nrcon = contracts::fieldText(row[1]);
        b.lessor = row[2].toString();
        // Subtracting integers avoids binary residue: 1010 - 335 gives 675, shown as 6.75.
        const qint64 due = qint64(row[3].toDouble()), paid = qint64(row[4].toDouble());
        b.due = double(due) / 100.0;
        b.paid = double(paid) / 100.0;
        b.remaining = double(due - paid) / 100.0;
        out.append(b);
        return true;
    });
    return out;
}

} // namespace payments
