#include "reports/paymentsummary.h"

#include "reports/modelcopy.h"
#include "store/schema.h"

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int MarkerRow = 7;
constexpr int GrossColumn = 7; // G

} // namespace

store::ResultSet paymentSummaryRows(store::Database& db, const PaymentSlipChoices& choices) {
    // The gross of an amount-due row is its quantity times its unit price (BUC x PRETU), kept
    // to the leu's hundredths; payment rows carry no amount due and add nothing to it.
    QString sql =
        u"SELECT C.NUME1, C.NRCON, C.NRCPER, C.DATACON, "
        "ROUND(SUM(CASE WHEN P.DEPLATA > 0 THEN P.BUC * P.PRETU ELSE 0 END), 2) AS BRUT, "
        "SUM(P.DEPLATA) AS DEPLATA, SUM(P.PLATA) AS PLATA FROM %1 C JOIN %2 P ON P.IDCON = "
        "C.IDCON WHERE P.ANAFERENT = ? AND (P.DEPLATA > 0 OR P.PLATA > 0)"_s.arg(
            store::schema::Contract, store::schema::Plati2);
    QVariantList values{choices.year};
    if (choices.to > 0) {
        sql += u" AND C.NRCON >= ? AND C.NRCON <= ?"_s;
        values << choices.from << choices.to;
    }
    if (!choices.lessor.isEmpty()) {
        sql += u" AND C.NUME1 = ?"_s;
        values << choices.lessor;
    }
    if (!choices.lessee.isEmpty()) {
        sql += u" AND C.NUME2 = ?"_s;
        values << choices.lessee;
    }
    sql += u" GROUP BY C.NUME1, C.NRCON, C.NRCPER, C.DATACON"_s;
    return db.query(sql, values);
}

void Centralizatorplati(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                        const PaymentSlipChoices& choices, const QDate& today) {
    const store::ResultSet rows = paymentSummaryRows(db, choices);
    const ModelCopy copy(env, u"CENPLATI.xls"_s, u"CenP"_s);
    if (!engine.OpenModel(copy.path()))
        modelNotOpened(u"CenPlati"_s);
    // The model's gross column divides the net by a fixed share; the stored gross replaces it.
    engine.WriteCell(MarkerRow, GrossColumn, u"#BRUT"_s);
    engine.ReplaceText(
        u"#AZI"_s,
        u"pe anul %1, la data de %2"_s.arg(choices.year).arg(today.toString(u"dd.MM.yyyy"_s)));
    engine.ZeroValue = 0.0;
    engine.FillList(rows);
}

} // namespace reports
