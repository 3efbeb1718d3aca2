#include "reports/paymentsummary.h"

#include "reports/columnlimit.h"
#include "reports/modelcopy.h"
#include "reports/romanianrows.h"
#include "store/schema.h"

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int MarkerRow = 7;
constexpr int GrossColumn = 7; // G

} // namespace

store::ResultSet paymentSummaryRows(store::Database& db, const PaymentSlipChoices& choices) {
    // The gross of an amount-due row is its quantity times its unit price (BUC x PRETU), kept
    // to the leu's hundredths; payment rows carry no amount due and add nothing to it. Both
    // sides are narrowed first and joined afterwards, so each table is read once.
    QString contracts = u"SELECT IDCON, NUME1, NRCON, NRCPER, DATACON FROM %1 WHERE 1 = 1"_s.arg(
        store::schema::Contract);
    QVariantList values;
    if (choices.to > 0) {
        contracts += u" AND NRCON >= ? AND NRCON <= ?"_s;
        values << choices.from << choices.to;
    }
    if (!choices.lessor.isEmpty()) {
        contracts += u" AND NUME1 = ?"_s;
        values << choices.lessor;
    }
    if (!choices.lessee.isEmpty()) {
        contracts += u" AND NUME2 = ?"_s;
        values << choices.lessee;
    }
    values << choices.year;
    const QString sql =
        u"WITH C AS MATERIALIZED ("_s + contracts +
        u"), P AS MATERIALIZED (SELECT IDCON, BUC, PRETU, DEPLATA, PLATA FROM %1 WHERE ANAFERENT "
        "= ? AND (DEPLATA > 0 OR PLATA > 0)) SELECT C.NUME1, C.NRCON, C.NRCPER, C.DATACON, "
        "ROUND(SUM(CASE WHEN P.DEPLATA > 0 THEN P.BUC * P.PRETU ELSE 0 END), 2) AS BRUT, "
        "SUM(P.DEPLATA) AS DEPLATA, SUM(P.PLATA) AS PLATA FROM C JOIN P ON P.IDCON = C.IDCON "
        "GROUP BY C.NUME1, C.NRCON, C.NRCPER, C.DATACON"_s.arg(store::schema::Plati2);
    store::ResultSet rows = db.query(sql, values);
    sortRowsByName(rows, {u"NUME1"_s, u"NRCON"_s, u"NRCPER"_s, u"DATACON"_s});
    return rows;
}

void Centralizatorplati(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                        const PaymentSlipChoices& choices, const QDate& today) {
    const store::ResultSet rows = paymentSummaryRows(db, choices);
    const ModelCopy copy(env, u"CENPLATI.xls"_s, u"CenP"_s);
    if (!engine.OpenModel(copy.path()))
        modelNotOpened(u"CenPlati"_s);
    checkRowCount(engine, rows.rowCount(), u"Centralizator Plati efectuate"_s);
    // The model's gross column divides the net by a fixed share; the stored gross replaces it.
    engine.WriteCell(MarkerRow, GrossColumn, u"#BRUT"_s);
    engine.ReplaceText(
        u"#AZI"_s,
        u"pe anul %1, la data de %2"_s.arg(choices.year).arg(today.toString(u"dd.MM.yyyy"_s)));
    engine.ZeroValue = 0.0;
    engine.FillList(rows);
}

} // namespace reports
