/*
 * Gathers one lessor's contracts, parcels and amounts, then fills a two-sheet model copy with
 * them. The queries share one match rule, the trimmed code against the trimmed CNP1, so stray
 * spaces in a contract do not hide it. Everything is read before the copy is made, so an empty or
 * unknown code fails without creating a file.
 */
#include "reports/lessorstatement.h"

#include "reports/columnlimit.h"
#include "reports/modelcopy.h"
#include "store/schema.h"

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {
const QString Report = u"Fisa arendator"_s;
// The contract's number as the lists print it.
const QString Number = u"C.NRCON || CASE WHEN TRIM(C.NRCPER) = '' THEN '' "
                       "ELSE '/' || TRIM(C.NRCPER) END"_s;
} // namespace

// The left join keeps a contract that has no parcel. Its IDPARC is then NULL, which is tested so
// that PARCELA stays empty; otherwise the COALESCE of PARCNR would print "0". A contract 15 with
// suffix "A" is listed as 15/A.
store::ResultSet lessorParcels(store::Database& db, const QString& cnp) {
    return db.query(
        u"SELECT %1 AS NRCON, C.DATACON AS DATACON, C.EXPIRA AS EXPIRA, C.NUME2 AS NUME2, "
        "TRIM(COALESCE(P.TARLADEN, '') || ' ' || COALESCE(P.TARLANR, '')) AS TARLA, "
        "CASE WHEN P.IDPARC IS NULL THEN '' ELSE TRIM(COALESCE(P.PARCNR, 0) || ' ' || "
        "COALESCE(P.PARCDET, '')) END AS PARCELA, P.SUPRAF AS SUPRAF "
        "FROM %2 C LEFT JOIN %3 P ON P.IDCON = C.IDCON WHERE TRIM(C.CNP1) = ? "
        "ORDER BY C.DATACON, C.NRCON, C.IDCON, P.IDPARC"_s.arg(Number, store::schema::Contract,
                                                               store::schema::Parcele),
        {cnp.trimmed()});
}

// For BUC 10 and PRETU 5.27 the product 52.7 rounds to 53 lei, 5300 bani. With DEPLATA 47.70 that
// gives BRUT 53.00 and RETINUT 5.30; a PLATA of 20 leaves REST 27.70. A row with DEPLATA 0 adds
// nothing to the gross, and MAX keeps the withheld sum from going negative.
store::ResultSet lessorAmounts(store::Database& db, const QString& cnp) {
    // Bani, whole numbers: the gross of an amount due in whole lei, never below its net.
    const QString gross = u"CASE WHEN P.DEPLATA <> 0 THEN MAX(ROUND(P.BUC * P.PRETU) * 100, "
                          "ROUND(P.DEPLATA * 100)) ELSE 0 END"_s;
    // Grouping is by IDCON and not by the printed number, so two contracts that print alike stay
    // on separate lines. A contract without rows in the payments table does not appear.
    return db.query(
        u"SELECT P.ANAFERENT AS ANAFERENT, %1 AS NRCON, SUM(%2) / 100.0 AS BRUT, "
        "(SUM(%2) - SUM(ROUND(P.DEPLATA * 100))) / 100.0 AS RETINUT, "
        "SUM(ROUND(P.DEPLATA * 100)) / 100.0 AS DEPLATA, SUM(ROUND(P.PLATA * 100)) / 100.0 AS "
        "PLATA, (SUM(ROUND(P.DEPLATA * 100)) - SUM(ROUND(P.PLATA * 100))) / 100.0 AS REST, "
        "C.IDCON AS IDCON FROM %3 P JOIN %4 C ON C.IDCON = P.IDCON WHERE TRIM(C.CNP1) = ? "
        "GROUP BY P.ANAFERENT, C.IDCON ORDER BY P.ANAFERENT, C.DATACON, C.NRCON, C.IDCON"_s.arg(
            Number, gross, store::schema::Plati2, store::schema::Contract),
        {cnp.trimmed()});
}

void FisaArendator(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                   const QString& commune, const QString& cnp, const QDate& today) {
    const QString code = cnp.trimmed();
    if (code.isEmpty())
        throw ReportError(u"Arendatorul contractului nu are CNP/Cod fiscal: fisa lui nu poate fi "
                          "facuta."_s);
    // Contracts may spell the lessor differently, so name and address come from the one with the
    // latest DATACON, the highest IDCON deciding a tie.
    const store::ResultSet lessor =
        db.query(u"SELECT NUME1, ADRESA1, LOC1, JUD1 FROM %1 WHERE TRIM(CNP1) = ? "
                 "ORDER BY DATACON DESC, IDCON DESC LIMIT 1"_s.arg(store::schema::Contract),
                 {code});
    if (lessor.rowCount() == 0)
        throw ReportError(u"Nu exista contracte cu CNP/Cod fiscal %1 la arendator."_s.arg(code));
    const store::ResultSet parcels = lessorParcels(db, code);
    const store::ResultSet amounts = lessorAmounts(db, code);

    const QString name = lessor.rows[0][0].toString();
    QStringList address;
    // Blank parts are skipped so that the joined address has no doubled commas: "Main 5", "" and
    // "Dolj" give "Main 5, Dolj".
    for (int c = 1; c <= 3; ++c)
        if (const QString part = lessor.rows[0][c].toString().trimmed(); !part.isEmpty())
            address << part;

    // The copy must live until the engine has opened it; its destructor removes the file, also
    // when a later step throws.
    const ModelCopy copy(env, u"FISAAREND.xls"_s, u"FisaArend"_s);
    if (!engine.OpenModel(copy.path()))
        modelNotOpened(u"FISAAREND"_s);
    engine.selectSheet(2);
    checkRowCount(engine, amounts.rowCount(), Report);
    // The placeholder is replaced once per sheet; here the code is added to the name, while the
    // first sheet has its own [CNP].
    engine.ReplaceText(u"[ARENDATOR]"_s, name + u", CNP/CUI "_s + code);
    engine.FillList(amounts);
    engine.selectSheet(1);
    checkRowCount(engine, parcels.rowCount(), Report);
    engine.ReplaceText(u"[PRIMARIE]"_s, commune);
    engine.ReplaceText(u"[ARENDATOR]"_s, name);
    engine.ReplaceText(u"[CNP]"_s, code);
    engine.ReplaceText(u"[ADRESA]"_s, address.join(u", "_s));
    engine.ReplaceText(u"[AZI]"_s, today.toString(u"dd.MM.yyyy"_s));
    engine.FillList(parcels);
}

} // namespace reports
