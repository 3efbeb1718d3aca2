#include "reports/parcelsummary.h"

#include "reports/columnlimit.h"
#include "reports/modelcopy.h"
#include "reports/progressscope.h"
#include "reports/worktable.h"
#include "store/schema.h"

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int HeaderRow = 4;
constexpr int MarkerRow = 5;
constexpr int FirstLesseeColumn = 4; // D
constexpr int FixedSheetColumns = 4; // A..C and the marker column
constexpr int FixedTableFields = 5;  // TARLANR, PARCNR, TCON1, NUME2, SUP

} // namespace

QStringList parcelSummaryLessees(store::Database& db, const QDate& today) {
    QStringList lessees;
    const store::ResultSet rows =
        db.query(u"SELECT DISTINCT NUME2 FROM %1 WHERE EXPIRA >= ? ORDER BY NUME2"_s.arg(
                     store::schema::Contract),
                 {today});
    for (const QVariantList& row : rows.rows)
        lessees << row[0].toString();
    return lessees;
}

store::ResultSet parcelSummaryRows(store::Database& db, const store::Environment& env,
                                   const QStringList& lessees, const QDate& today,
                                   platform::Interaction& ui) {
    checkColumnCount(int(lessees.size()), FixedSheetColumns, FixedTableFields,
                     u"Centralizator Parcele - Arendasi"_s, u"arendasi"_s);
    QString columns = u"TARLANR CHAR(32), PARCNR DECIMAL(10,0), TCON1 DECIMAL(6,0), NUME2 "
                      "CHAR(250), SUP DECIMAL(10,4)"_s;
    for (int k = 1; k <= lessees.size(); ++k)
        columns += u", SUPRAF%1 DECIMAL(10,4)"_s.arg(k);
    WorkTable work(db, env, u"Centr"_s, u".DBF"_s, columns);
    const qint64 rows = db.execute(
        u"INSERT INTO %1 (TARLANR, PARCNR, TCON1, NUME2, SUP) SELECT P.TARLANR, P.PARCNR, "
        "COUNT(C.NUME2), C.NUME2, SUM(P.SUPRAF) FROM %2 P LEFT JOIN %3 C ON C.IDCON = P.IDCON "
        "WHERE C.EXPIRA >= ? GROUP BY P.TARLANR, P.PARCNR, C.NUME2"_s.arg(
            work.name(), store::schema::Parcele, store::schema::Contract),
        {today});
    const ProgressScope progress(ui, u"Calculez Centralizatorul..."_s, int(rows));
    // Each row's surface goes into its lessee's column (names compared ignoring letter case),
    // in one statement over the table.
    if (!lessees.isEmpty()) {
        QStringList sets;
        QVariantList values;
        for (int k = 1; k <= lessees.size(); ++k) {
            sets << u"SUPRAF%1 = CASE WHEN UPPER(NUME2) = UPPER(?) THEN SUP ELSE 0 END"_s.arg(k);
            values << lessees[k - 1];
        }
        db.execute(u"UPDATE "_s + work.name() + u" SET "_s + sets.join(u", "_s), values);
    }
    db.execute(u"ALTER TABLE "_s + work.name() + u" DROP NUME2, DROP SUP"_s);
    QString select = u"SELECT TARLANR, PARCNR, SUM(TCON1) AS TCON"_s;
    for (int k = 1; k <= lessees.size(); ++k)
        select += u", SUM(SUPRAF%1) AS SUP%1"_s.arg(k);
    return db.query(select + u" FROM "_s + work.name() +
                    u" GROUP BY TARLANR, PARCNR ORDER BY TARLANR, PARCNR"_s);
}

void ListedupaArendasArendator(TExportXLSModel& engine, store::Database& db,
                               const store::Environment& env, const QDate& today,
                               platform::Interaction& ui) {
    const QStringList lessees = parcelSummaryLessees(db, today);
    const store::ResultSet rows = parcelSummaryRows(db, env, lessees, today, ui);
    if (!engine.OpenModel(dataFolderModel(env, u"Cen1.xls"_s)))
        modelNotOpened(u"Cen1.xls"_s);
    checkRowCount(engine, rows.rowCount(), u"Centralizator Parcele - Arendasi"_s);
    const int n = int(lessees.size());
    const int lastModelColumn = FirstLesseeColumn + ModelLesseeColumns - 1; // BO
    // Lessees beyond the model's columns get copies of its last lessee column.
    if (n > ModelLesseeColumns) {
        engine.InsertColumnCopies(lastModelColumn, lastModelColumn, lastModelColumn + 1,
                                  n - ModelLesseeColumns);
        for (int k = ModelLesseeColumns + 1; k <= n; ++k) {
            engine.WriteCell(HeaderRow, FirstLesseeColumn + k - 1, lessees[k - 1]);
            engine.WriteCell(MarkerRow, FirstLesseeColumn + k - 1, u"#SUP%1"_s.arg(k));
        }
    }
    for (int k = 1; k <= std::min(n, ModelLesseeColumns); ++k)
        engine.ReplaceText(u"[SOC%1]"_s.arg(k), lessees[k - 1]);
    for (int k = n + 1; k <= ModelLesseeColumns; ++k)
        engine.SetColumnWidth(k + 3, 0);
    engine.FillList(rows);
}

} // namespace reports
