/*
 * Lists the rent contracts matching the chosen lessor, lessee, year and number range, with the
 * amount and price of each, and fills them into the editable model of the data folder. The rows
 * are prepared in a work table: one insert copies the contracts, then updates complete the
 * address, the amount and the price according to the payment type. The rates and the wage from the
 * settings are written into the model as numbers before the rows go in.
 */
#include "reports/rentpaymentslip.h"

#include "reports/columnlimit.h"
#include "reports/modelcopy.h"
#include "reports/progressscope.h"
#include "reports/worktable.h"
#include "store/schema.h"

#include <QDate>

namespace reports {

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;

store::ResultSet rentPaymentSlipRows(store::Database& db, const store::Environment& env,
                                     const PaymentSlipChoices& choices,
                                     const store::AdminSettings& admin, platform::Interaction& ui) {
    WorkTable work(db, env, u"BPA"_s, u".dbf"_s,
                   u"IDCON DECIMAL(10,0), NRCON DECIMAL(12,0), NRCPER CHAR(12), DATACON DATE, "
                   "TIPPLATA CHAR(10), UM CHAR(10), SUPRAFT DECIMAL(10,4), NUME CHAR(40), "
                   "ADRESA CHAR(80), LOC CHAR(24), JUD CHAR(24), ADRESA1 CHAR(200), CNP CHAR(13), "
                   "VALOARE DECIMAL(12,4), CI CHAR(15), PRETU DECIMAL(10,2)"_s);
    // TIPPLATA is stored twice, as itself for sorting and as UM, which the updates test. ADRESA1
    // starts empty and PRETU at 1 for the updates below to complete.
    QString sql =
        u"INSERT INTO %1 (IDCON, NRCON, NRCPER, DATACON, TIPPLATA, UM, SUPRAFT, NUME, ADRESA, "
        "LOC, JUD, ADRESA1, CNP, VALOARE, CI, PRETU) SELECT C.IDCON, C.NRCON, C.NRCPER, "
        "C.DATACON, C.TIPPLATA, C.TIPPLATA, C.SUPRAFT, C.NUME1, C.ADRESA1, C.LOC1, C.JUD1, '', "
        "C.CNP1, C.VALOARE, SUBSTR(C.CISERIA || ' ' || C.CINR, 1, 15), 1 FROM %2 C "
        "WHERE C.TIPCON = ? AND C.DATACON <= ? AND C.EXPIRA > ?"_s.arg(work.name(),
                                                                       store::schema::Contract);
    // For 2024, a contract dated 1 June 2024 is still included, while one expiring on 1 January
    // 2024 is not. Each condition added below must append its value in the same order as its
    // question mark.
    QVariantList values{u"ARENDA"_s, QDate(choices.year, 6, 1), QDate(choices.year, 1, 1)};
    if (!choices.lessor.isEmpty()) {
        sql += u" AND C.NUME1 = ?"_s;
        values << choices.lessor;
    }
    if (!choices.lessee.isEmpty()) {
        sql += u" AND C.NUME2 = ?"_s;
        values << choices.lessee;
    }
    if (choices.from > 0) {
        sql += u" AND C.NRCON >= ?"_s;
        values << choices.from;
    }
    if (choices.to > 0) {
        sql += u" AND C.NRCON <= ?"_s;
        values << choices.to;
    }
    {
        // The insert runs here, before the updates, and its row count sizes the progress window.
        // The enclosing braces hide the window before the final query.
        ProgressScope progress(ui, u"Fac Borderoul..."_s, int(db.execute(sql, values)));
        // The full address; kilograms or lei for the whole surface; the grain price for KG/HA.
        db.execute(u"UPDATE "_s + work.name() +
                   u" SET ADRESA1 = TRIM(TRIM(ADRESA) || CASE WHEN TRIM(LOC) <> '' THEN ' loc.' "
                   "|| TRIM(LOC) ELSE '' END || CASE WHEN TRIM(JUD) <> '' THEN ' jud.' || "
                   "TRIM(JUD) ELSE '' END)"_s);
        // A surface of 2.5 with a VALOARE of 600 becomes 1500. Rows with another unit keep the
        // contract's figure. Running this twice would multiply by the surface again.
        db.execute(u"UPDATE "_s + work.name() +
                       u" SET VALOARE = SUPRAFT * VALOARE WHERE UPPER(UM) IN (?, ?)"_s,
                   {u"KG/HA"_s, u"LEI"_s});
        // Only KG/HA rows get the wheat price; the others keep the 1 from the insert. The setting
        // is held scaled up, and dividing as double keeps its fraction.
        db.execute(u"UPDATE "_s + work.name() + u" SET PRETU = ? WHERE UPPER(UM) = ?"_s,
                   {double(admin.wheatPrice) / store::AdminSettings::FixedPointScale, u"KG/HA"_s});
        progress.step();
    }
    return db.query(u"SELECT * FROM "_s + work.name() +
                    u" ORDER BY TIPPLATA, NRCON, NRCPER, DATACON"_s);
}

void BorderouPlati(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                   const PaymentSlipChoices& choices, const store::AdminSettings& admin,
                   platform::Interaction& ui) {
    // Collected before the model is opened, so a failing statement leaves the engine untouched.
    const store::ResultSet rows = rentPaymentSlipRows(db, env, choices, admin, ui);
    if (!engine.OpenModel(dataFolderModel(env, u"BordPLC.xls"_s)))
        modelNotOpened(u"BordPLC.xls"_s);
    checkRowCount(engine, rows.rowCount(), u"Borderou Plati Arenda"_s);
    engine.ReplaceText(u"#NUME2"_s,
                       choices.lessee.isEmpty() ? QString::fromLatin1(AnyChoice) : choices.lessee);
    engine.ReplaceText(u"#ANUL"_s, QString::number(choices.year));
    engine.ReplaceNumber(u"[BAZAI]"_s, admin.basePercent);
    engine.ReplaceNumber(u"[IMP]"_s, admin.taxPercent);
    // Twelve times the stored wage: 3000 goes in as 36000.
    engine.ReplaceNumber(u"[SALARM]"_s, admin.minimumWage * 12);
    engine.ReplaceNumber(u"[CASS]"_s, admin.cassPercent);
    engine.FillList(rows);
    // Shown only once the rows are filled in, as a model that cannot be opened throws earlier.
    ui.message(u"Borderou Plati"_s, QString::fromLatin1(RentSlipReminder), platform::Button::Ok,
               platform::MessageKind::Information);
}

} // namespace reports
