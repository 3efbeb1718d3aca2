/*
 * Lists the leases that overlap a period: it queries the contracts, opens the list model from the
 * data folder, replaces the two heading markers and fills in the rows.
 */
#include "reports/auditreport.h"

#include "reports/columnlimit.h"
#include "reports/modelcopy.h"
#include "store/schema.h"
#include "store/supportfiles.h"

namespace reports {

using namespace Qt::Literals::StringLiterals;

void RaportCurteadeConturi(TExportXLSModel& engine, store::Database& db,
                           const store::Environment& env, const QString& unit, const QDate& from,
                           const QDate& to) {
    store::ExtractSupportFiles(env);
    // Overlap needs both tests: for the period 01.01.2024 - 31.12.2024, a lease concluded in 2019
    // and expiring on 15.03.2024 is listed, while one that expired in 2023 is not.
    const store::ResultSet rows =
        db.query(u"SELECT * FROM %1 WHERE EXPIRA >= ? AND DATACON <= ? AND TIPCON = ?"_s.arg(
                     store::schema::Contract),
                 {from, to, u"ARENDA"_s});
    if (!engine.OpenModel(dataFolderModel(env, u"Lista.xls"_s)))
        modelNotOpened(u"Lista.xls"_s);
    checkRowCount(engine, rows.rowCount(), u"Raport Curtea de Conturi"_s);
    engine.ReplaceText(u"#PRIMARIE"_s, unit);
    engine.ReplaceText(u"#PERIOADA"_s,
                       u"care expira in perioada %1 - %2"_s.arg(from.toString(u"dd.MM.yyyy"_s),
                                                                to.toString(u"dd.MM.yyyy"_s)));
    engine.FillList(rows);
}

} // namespace reports
