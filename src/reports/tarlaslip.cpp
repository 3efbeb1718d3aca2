#include "reports/tarlaslip.h"

#include "reports/columnlimit.h"
#include "reports/modelcopy.h"
#include "reports/progressscope.h"
#include "reports/worktable.h"
#include "store/schema.h"

#include <algorithm>

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int HeadingRow = 5;
constexpr int MarkerRow = 6;
constexpr int FirstTarlaColumn = 6;  // F
constexpr int DurationColumn = 5;    // E
constexpr int FixedSheetColumns = 6; // A..E and the marker column
constexpr int FixedTableFields = 5;  // CONTRACT ... NRANI

} // namespace

void sortTarlas(QStringList& tarlas) {
    std::stable_sort(tarlas.begin(), tarlas.end(), [](const QString& a, const QString& b) {
        bool na = false, nb = false;
        const double x = a.trimmed().toDouble(&na), y = b.trimmed().toDouble(&nb);
        if (na != nb)
            return na;
        return na ? x < y : a < b;
    });
}

store::ResultSet tarlaSlipRows(store::Database& db, const store::Environment& env,
                               const QDate& today, QStringList& tarlas, platform::Interaction& ui) {
    const QString inForce = u" FROM %1 P JOIN %2 C ON C.IDCON = P.IDCON WHERE C.EXPIRA > ?"_s.arg(
        store::schema::Parcele, store::schema::Contract);
    tarlas.clear();
    for (const QVariantList& row : db.query(u"SELECT DISTINCT P.TARLANR"_s + inForce, {today}).rows)
        tarlas << row[0].toString();
    sortTarlas(tarlas);
    const int n = int(tarlas.size());
    checkColumnCount(n, FixedSheetColumns, FixedTableFields, u"Borderou Contracte - Tarlale"_s,
                     u"tarlale"_s);
    const ProgressScope progress(ui, u"Generez Borderoul..."_s, n);
    // One row per contract with its surface in each tarla (T0 .. Tn-1, in column order).
    QString columns = u"CONTRACT CHAR(25), DATACON DATE, NUME1 CHAR(40), CNP1 CHAR(13), NRANI "
                      "DECIMAL(6,0)"_s;
    QString names = u"CONTRACT, DATACON, NUME1, CNP1, NRANI"_s, sums, totals;
    QVariantList values;
    for (int i = 0; i < n; ++i) {
        columns += u", T%1 DECIMAL(10,4)"_s.arg(i);
        names += u", T%1"_s.arg(i);
        sums += u", SUM(CASE WHEN P.TARLANR = ? THEN P.SUPRAF ELSE 0 END)"_s;
        totals += u", SUM(T%1) AS T%1"_s.arg(i);
        values << tarlas[i];
    }
    values << today;
    WorkTable work(db, env, u"Tmp"_s, u".dbf"_s, columns);
    // The contract as number/suffix; its duration in years, at least 1.
    db.execute(u"INSERT INTO %1 (%2) SELECT CAST(C.NRCON AS TEXT) || CASE WHEN TRIM(C.NRCPER) "
               "<> '' THEN '/' || TRIM(C.NRCPER) ELSE '' END, C.DATACON, C.NUME1, C.CNP1, MAX(1, "
               "CAST(strftime('%Y', C.EXPIRA) AS INTEGER) - CAST(strftime('%Y', C.DATACON) AS "
               "INTEGER))"_s.arg(work.name(), names) +
                   sums + inForce + u" GROUP BY C.IDCON"_s,
               values);
    return db.query(u"SELECT CONTRACT, DATACON, NUME1, CNP1, NRANI"_s + totals + u" FROM "_s +
                    work.name() +
                    u" GROUP BY CONTRACT, DATACON, NUME1, CNP1, NRANI ORDER BY DATACON, NUME1"_s);
}

void BorderouContracteTarlale(TExportXLSModel& engine, store::Database& db,
                              const store::Environment& env, const QDate& today,
                              platform::Interaction& ui) {
    QStringList tarlas;
    const store::ResultSet rows = tarlaSlipRows(db, env, today, tarlas, ui);
    const ModelCopy copy(env, u"BORDEROU.xls"_s, u"Borderou"_s);
    if (!engine.OpenModel(copy.path()))
        modelNotOpened(u"BORDEROU"_s);
    checkRowCount(engine, rows.rowCount(), u"Borderou Contracte - Tarlale"_s);
    const int n = int(tarlas.size());
    engine.InsertColumnCopies(FirstTarlaColumn, FirstTarlaColumn, FirstTarlaColumn, n - 1);
    for (int i = 0; i < n; ++i) {
        engine.WriteCell(HeadingRow, FirstTarlaColumn + i, tarlas[i]);
        engine.WriteCell(MarkerRow, FirstTarlaColumn + i, u"#T%1"_s.arg(i));
        if (i < n - 1)
            engine.SetColumnWidth(FirstTarlaColumn + i, engine.ColumnWidth(DurationColumn));
    }
    if (n == 0) {
        engine.WriteCell(HeadingRow, FirstTarlaColumn, QVariant());
        engine.WriteCell(MarkerRow, FirstTarlaColumn, QVariant());
    }
    engine.WriteCell(2, 5, u"BORDEROUL DESFASURATOR AL CONTRACTELOR"_s);
    engine.WriteCell(3, 5, u"PE TARLALE,     la data de "_s + today.toString(u"dd.MM.yyyy"_s));
    engine.FillList(rows);
}

} // namespace reports
