/*
 * Produces the yearly lease return in two steps. statisticsRows joins contracts to their parcels
 * in a temporary table and reads them back grouped; StatisticaRaport opens the caller's engine on
 * a temporary copy of the model and fills those rows in. The work table is already gone when
 * filling starts, so the engine works from the returned ResultSet. Scope guards do the cleaning
 * up, both on a normal return and on a throw.
 */
#include "reports/statisticsreturn.h"

#include "reports/reporterror.h"
#include "store/files.h"
#include "store/schema.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto WorkAlias = "lucru"_L1;
constexpr int ListSheet = 2;
constexpr int MarkerRow = 7;
constexpr int MarkerColumns = 16;

} // namespace

QString statisticsWorkingFile(const store::Environment& env) {
    return store::MakeTempFileName(env, u"XLSTmp"_s, u".xlsx"_s);
}

// Both ends of the year count: a lease registered on 31 December or expiring on 1 January is
// included. The second grouping leaves out CATEG, so the categories other than arable merge before
// the one hectare limit applies: 0.6 ha and 0.5 ha of two such categories in one locality give a
// single row of 1.1 ha with CATEGN 2.
store::ResultSet statisticsRows(store::Database& db, const store::Environment& env,
                                const QString& county, int year) {
    const QString file = store::MakeTempFileName(env, u"Statis"_s, u".dbf"_s);
    if (file.isEmpty())
        throw ReportError(u"Nu se poate crea tabelul de lucru al raportului statistic."_s);
    const QString table = WorkAlias + u'.' + QFileInfo(file).completeBaseName();
    db.attach(WorkAlias, env.programFolder);
    // The work table goes on every path, also when a statement fails.
    const auto cleanUp = qScopeGuard([&] {
        // The file path is asked for before the drop, while the table still exists. Exceptions
        // stop here because the guard runs in a destructor, where one that escaped would end the
        // program.
        QString created;
        try {
            created = db.tableFile(table);
            if (!created.isEmpty())
                db.execute(u"DROP TABLE "_s + table);
        } catch (const std::exception&) {
        }
        if (!created.isEmpty())
            QFile::remove(created);
        // A separate try, so that a failed drop does not keep the alias attached.
        try {
            db.detach(WorkAlias);
        } catch (const std::exception&) {
        }
    });
    db.execute(u"CREATE TABLE "_s + table +
               u" (JUD1 CHAR(24), LOC1 CHAR(32), NRCON DECIMAL(12,0), DATA0 DATE, DATA1 DATE, "
               "PER CHAR(24), SUPRAF DECIMAL(10,4), CATEG CHAR(40), CATEGN DECIMAL(6,0), "
               "VALOARE DECIMAL(12,4), TIPPLATA CHAR(10), REDEV CHAR(24))"_s);
    // One row per contract, locality and category; the category code, the rent as text (the
    // kind after the value unless it is lei) and the period as "dd.MM.yyyy - dd.MM.yyyy".
    db.execute(
        u"INSERT INTO "_s + table +
            u" (JUD1, LOC1, NRCON, DATA0, DATA1, PER, SUPRAF, CATEG, CATEGN, VALOARE, TIPPLATA, "
            "REDEV) SELECT ?, P.LOCALIT, C.NRCON, C.DATAINREG, C.EXPIRA, "
            "strftime('%d.%m.%Y', C.DATAINREG) || ' - ' || strftime('%d.%m.%Y', C.EXPIRA), "
            "SUM(P.SUPRAF), P.CATEG, CASE WHEN P.CATEG = ? THEN 1 ELSE 2 END, C.VALOARE, "
            "C.TIPPLATA, printf('%.15g', C.VALOARE) || "
            "CASE WHEN C.TIPPLATA = ? THEN '' ELSE ' ' || C.TIPPLATA END FROM "_s +
            store::schema::Contract + u" C JOIN "_s + store::schema::Parcele +
            u" P ON P.IDCON = C.IDCON WHERE C.TIPCON = ? AND C.DATAINREG <= ? AND C.EXPIRA >= ? "
            "GROUP BY P.LOCALIT, C.NRCON, C.DATAINREG, C.EXPIRA, P.CATEG, C.VALOARE, "
            "C.TIPPLATA"_s,
        {county, u"Teren arabil"_s, u"LEI"_s, u"ARENDA"_s, QDate(year, 12, 31), QDate(year, 1, 1)});
    // Surfaces are kept to four decimals, so a group of 0.7 + 0.3 ha counts as one hectare.
    return db.query(u"SELECT JUD1, LOC1, NRCON, PER, ROUND(SUM(SUPRAF), 4) AS SUPRAFT, REDEV, "
                    "CATEGN FROM "_s +
                    table +
                    u" GROUP BY JUD1, LOC1, NRCON, PER, REDEV, CATEGN HAVING ROUND(SUM(SUPRAF), "
                    "4) >= 1 ORDER BY JUD1, LOC1, NRCON, CATEGN"_s);
}

void StatisticaRaport(TExpXLSOLE& engine, store::Database& db, const store::Environment& env,
                      const QString& county, int year) {
    const store::ResultSet rows = statisticsRows(db, env, county, year);
    const QString copy = store::MakeTempFileName(env, u"Statistica"_s, u".xlsx"_s);
    if (copy.isEmpty())
        throw ReportError(u"Nu se poate crea fisierul de lucru al modelului STATISTICA."_s);
    // Set before the extraction, so a partly written copy is removed too.
    const auto removeCopy = qScopeGuard([&] { QFile::remove(copy); });
    if (!store::ExtractResourceToFile(u":/models/STATISTICA.xlsx"_s, copy) ||
        !engine.Open(copy, true))
        throw ReportError(u"Modelul STATISTICA nu poate fi deschis."_s);
    engine.SelectSheet(ListSheet);
    engine.progress = true;
    engine.FillList(rows);
    // With no row the marker row would keep its markers: it is emptied instead.
    if (rows.rowCount() == 0)
        for (int c = 1; c <= MarkerColumns; ++c) {
            // Cells that hold neither kind of marker keep their text, so fixed wording in this row
            // survives.
            const QString t = engine.ReadCell(MarkerRow, c).toString().trimmed();
            if (t.startsWith(u'#') || t.startsWith(u'%'))
                engine.WriteCell(MarkerRow, c, QVariant());
        }
}

} // namespace reports
