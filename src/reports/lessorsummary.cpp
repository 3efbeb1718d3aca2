/*
 * Sums surface and value per lessor over the contracts running on the given day, sorts the sums by
 * name and fills them into a temporary model copy.
 */
#include "reports/lessorsummary.h"

#include "reports/columnlimit.h"
#include "reports/modelcopy.h"
#include "reports/romanianrows.h"
#include "store/schema.h"

namespace reports {

using namespace Qt::Literals::StringLiterals;

void Centralizatorpearendatori(TExportXLSModel& engine, store::Database& db,
                               const store::Environment& env, const QDate& today) {
    // Both ends count: a contract starting or expiring today is included. A lessor written with
    // two different names or codes gets two rows.
    store::ResultSet rows =
        db.query(u"SELECT NUME1, CNP1, SUM(SUPRAFT) AS SUPRAFT, SUM(VALOARE) AS VALOARE FROM %1 "
                 "WHERE DATACON <= ? AND EXPIRA >= ? GROUP BY NUME1, CNP1 ORDER BY NUME1"_s.arg(
                     store::schema::Contract),
                 {today, today});
    sortRowsByName(rows, {u"NUME1"_s});
    const ModelCopy copy(env, u"CENAREND.xls"_s, u"CenArend"_s);
    if (!engine.OpenModel(copy.path()))
        modelNotOpened(u"CENAREND"_s);
    checkRowCount(engine, rows.rowCount(), u"Centralizator pe Arendatori"_s);
    engine.FillList(rows);
}

} // namespace reports
