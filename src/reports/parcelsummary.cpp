#include "reports/parcelsummary.h"

#include "store/romaniancollation.h"

#include "reports/columnlimit.h"
#include "reports/modelcopy.h"
#include "reports/progressscope.h"
#include "reports/worktable.h"
#include "store/schema.h"

#include <QHash>

#include <vector>

#include <algorithm>

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int HeaderRow = 4;
constexpr int MarkerRow = 5;
constexpr int FirstLesseeColumn = 4; // D
constexpr int FixedSheetColumns = 4; // A..C and the marker column
constexpr int FixedTableFields = 5;  // TARLANR, PARCNR, TCON1, NUME2, SUP

// Letters a-z in upper case, every other character as it is.
QString asciiUpper(QString text) {
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

// The grouping key of a tarla and parcel as the work table gives them back.
QString parcelKey(const QVariant& tarla, const QVariant& parcel) {
    return (tarla.isNull() ? u"N"_s : u"T"_s + tarla.toString()) + u'\x1f' +
           (parcel.isNull() ? u"N"_s : parcel.toString());
}

} // namespace

QStringList parcelSummaryLessees(store::Database& db, const QDate& today) {
    QStringList lessees;
    const store::ResultSet rows =
        db.query(u"SELECT DISTINCT NUME2 FROM %1 WHERE EXPIRA >= ? ORDER BY NUME2"_s.arg(
                     store::schema::Contract),
                 {today});
    for (const QVariantList& row : rows.rows)
        lessees << row[0].toString();
    std::stable_sort(lessees.begin(), lessees.end(),
                     [](const QString& a, const QString& b) { return store::RomanianLess(a, b); });
    return lessees;
}

store::ResultSet parcelSummaryRows(store::Database& db, const store::Environment& env,
                                   const QStringList& lessees, const QDate& today,
                                   platform::Interaction& ui) {
    checkColumnCount(int(lessees.size()), FixedSheetColumns, FixedTableFields,
                     u"Centralizator Parcele - Arendasi"_s, u"arendasi"_s);
    // One row per tarla, parcel and lessee; the lessees' columns are filled from it in memory.
    WorkTable work(db, env, u"Centr"_s, u".DBF"_s,
                   u"TARLANR CHAR(32), PARCNR DECIMAL(10,0), TCON1 DECIMAL(6,0), NUME2 "
                   "CHAR(250), SUP DECIMAL(10,4)"_s);
    const qint64 rows = db.execute(
        u"INSERT INTO %1 (TARLANR, PARCNR, TCON1, NUME2, SUP) SELECT P.TARLANR, P.PARCNR, "
        "COUNT(C.NUME2), C.NUME2, SUM(P.SUPRAF) FROM %2 P LEFT JOIN %3 C ON C.IDCON = P.IDCON "
        "WHERE C.EXPIRA >= ? GROUP BY P.TARLANR, P.PARCNR, C.NUME2"_s.arg(
            work.name(), store::schema::Parcele, store::schema::Contract),
        {today});
    const ProgressScope progress(ui, u"Calculez Centralizatorul..."_s, int(rows));
    store::ResultSet summary =
        db.query(u"SELECT TARLANR, PARCNR, SUM(TCON1) AS TCON FROM "_s + work.name() +
                 u" GROUP BY TARLANR, PARCNR ORDER BY TARLANR, PARCNR"_s);
    const int n = int(lessees.size());
    for (int k = 1; k <= n; ++k) {
        summary.names << u"SUP%1"_s.arg(k);
        summary.kinds << store::ColumnKind::Real;
    }
    // Each row's surface goes into its lessee's column (names compared ignoring the case of
    // ASCII letters, as the SQL UPPER does), summed per tarla and parcel.
    QMultiHash<QString, int> lesseeColumn;
    for (int k = 0; k < n; ++k)
        lesseeColumn.insert(asciiUpper(lessees[k]), k);
    QHash<QString, int> line;
    for (int r = 0; r < summary.rowCount(); ++r)
        line.insert(parcelKey(summary.rows[r][0], summary.rows[r][1]), r);
    struct Cell {
        double sum = 0;
        bool counted = false; // a value that is not NULL was added
        int matches = 0;      // rows of this lessee
    };
    std::vector<std::vector<Cell>> cells(std::size_t(summary.rowCount()),
                                         std::vector<Cell>(std::size_t(n)));
    std::vector<int> rowsOf(std::size_t(summary.rowCount()), 0);
    for (const QVariantList& row :
         db.query(u"SELECT TARLANR, PARCNR, NUME2, SUP FROM "_s + work.name()).rows) {
        const int r = line.value(parcelKey(row[0], row[1]), -1);
        if (r < 0)
            continue;
        std::vector<Cell>& cell = cells[std::size_t(r)];
        ++rowsOf[std::size_t(r)];
        if (row[2].isNull())
            continue;
        const QString name = asciiUpper(row[2].toString());
        for (auto at = lesseeColumn.constFind(name); at != lesseeColumn.cend() && at.key() == name;
             ++at) {
            Cell& c = cell[std::size_t(*at)];
            ++c.matches;
            if (!row[3].isNull()) {
                c.sum += row[3].toDouble();
                c.counted = true;
            }
        }
    }
    for (int r = 0; r < summary.rowCount(); ++r) {
        QVariantList& out = summary.rows[r];
        out.reserve(3 + n);
        // The other lessees' rows give this column a 0, so it is NULL only when all its rows
        // are this lessee's and none has a surface.
        for (const Cell& c : cells[std::size_t(r)])
            out << (c.counted || c.matches < rowsOf[std::size_t(r)] ? QVariant(c.sum) : QVariant());
    }
    return summary;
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
