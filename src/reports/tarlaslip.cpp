#include "reports/tarlaslip.h"

#include "reports/romanianrows.h"

#include "reports/columnlimit.h"
#include "reports/longlists.h"
#include "reports/modelcopy.h"
#include "reports/progressscope.h"
#include "reports/worktable.h"
#include "store/schema.h"

#include <QHash>

#include <algorithm>
#include <vector>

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

// "10", "A3", "2" become "2", "10", "A3". An empty name is not a number and comes first among the
// texts. Names of equal value, such as "7" and "07", keep the order they came in.
void sortTarlas(QStringList& tarlas) {
    std::stable_sort(tarlas.begin(), tarlas.end(), [](const QString& a, const QString& b) {
        bool na = false, nb = false;
        const double x = a.trimmed().toDouble(&na), y = b.trimmed().toDouble(&nb);
        if (na != nb)
            return na;
        return na ? x < y : a < b;
    });
}

store::CompactRows tarlaSlipRows(store::Database& db, const store::Environment& env,
                                 const QDate& today, QStringList& tarlas,
                                 platform::Interaction& ui) {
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
    QMultiHash<QString, int> column; // tarla -> its column(s)
    for (int i = 0; i < n; ++i)
        column.insert(tarlas[i], i);
    // Each contract's surface in each of its tarlas, as its work table column holds it: NULL
    // when every parcel of the contract lies in that tarla without a surface, else 0 for the
    // tarlas it has no parcel in.
    struct Surface {
        int column;
        double value;
        qint64 parcels; // when value is NULL
    };
    struct Parcels {
        qint64 count = 0;
        QList<Surface> surfaces;
    };
    QHash<qint64, Parcels> contracts;
    for (const QVariantList& row :
         db.query(u"SELECT C.IDCON, P.TARLANR, SUM(P.SUPRAF), COUNT(*)"_s + inForce +
                      u" GROUP BY C.IDCON, P.TARLANR"_s,
                  {today})
             .rows) {
        Parcels& contract = contracts[row[0].toLongLong()];
        contract.count += row[3].toLongLong();
        if (row[1].isNull())
            continue;
        const bool none = row[2].isNull();
        const Surface surface{0, none ? 0 : storedDecimal(row[2].toDouble(), 4),
                              none ? row[3].toLongLong() : 0};
        for (auto at = column.constFind(row[1].toString());
             at != column.cend() && at.key() == row[1].toString(); ++at) {
            contract.surfaces.append(surface);
            contract.surfaces.last().column = *at;
        }
    }
    // The work table holds one line per contract; contracts that share all of these fields make
    // one line of the slip, their surfaces added in the order the grouping meets them.
    WorkTable work(db, env, u"Tmp"_s, u".dbf"_s,
                   u"IDCON DECIMAL(10,0), CONTRACT CHAR(25), DATACON DATE, NUME1 CHAR(40), CNP1 "
                   "CHAR(13), NRANI DECIMAL(6,0)"_s);
    const QString names = u"CONTRACT, DATACON, NUME1, CNP1, NRANI"_s;
    // The contract as number/suffix; its duration in years, at least 1.
    db.execute(u"INSERT INTO %1 (IDCON, %2) SELECT C.IDCON, CAST(C.NRCON AS TEXT) || CASE WHEN "
               "TRIM(C.NRCPER) <> '' THEN '/' || TRIM(C.NRCPER) ELSE '' END, C.DATACON, C.NUME1, "
               "C.CNP1, MAX(1, CAST(strftime('%Y', C.EXPIRA) AS INTEGER) - CAST(strftime('%Y', "
               "C.DATACON) AS INTEGER))"_s.arg(work.name(), names) +
                   inForce + u" GROUP BY C.IDCON"_s,
               {today});
    store::ResultSet groups =
        db.query(u"SELECT "_s + names + u", GROUP_CONCAT(IDCON) FROM "_s + work.name() +
                 u" GROUP BY "_s + names + u" ORDER BY DATACON, NUME1"_s);
    sortRowsByName(groups, {u"DATACON"_s, u"NUME1"_s});
    QStringList fields = groups.names.mid(0, FixedTableFields);
    QList<store::ColumnKind> kinds = groups.kinds.mid(0, FixedTableFields);
    for (int i = 0; i < n; ++i) {
        fields << u"T%1"_s.arg(i);
        kinds << store::ColumnKind::Real;
    }
    // One array per column instead of a QVariant per value: with a hundred tarlas the surfaces
    // are most of the report's memory. Each line of the grouping is let go once it is kept.
    store::CompactRows rows(fields, kinds);
    rows.resize(groups.rowCount());
    const auto width = std::size_t(n);
    std::vector<double> sums(width);
    std::vector<bool> counted(width); // a value that is not NULL was added
    std::vector<bool> none(width);
    for (int r = 0; r < groups.rowCount(); ++r) {
        QVariantList row = std::move(groups.rows[r]);
        std::fill(sums.begin(), sums.end(), 0.0);
        std::fill(counted.begin(), counted.end(), false);
        for (const QString& id : row.takeLast().toString().split(u',')) {
            const Parcels contract = contracts.value(id.toLongLong());
            std::fill(none.begin(), none.end(), false);
            for (const Surface& s : contract.surfaces) {
                sums[std::size_t(s.column)] += s.value;
                none[std::size_t(s.column)] = s.parcels == contract.count && s.parcels > 0;
            }
            for (std::size_t i = 0; i < none.size(); ++i)
                counted[i] = counted[i] || !none[i];
        }
        for (int f = 0; f < FixedTableFields; ++f)
            rows.setValue(r, f, row[f]);
        for (int i = 0; i < n; ++i) {
            if (counted[std::size_t(i)])
                rows.setReal(r, FixedTableFields + i, sums[std::size_t(i)]);
            else
                rows.setNull(r, FixedTableFields + i);
        }
    }
    return rows;
}

void fillTarlaSlip(TExportXLSModel& engine, const store::Environment& env,
                   const store::CompactRows& rows, const QStringList& tarlas, const QDate& today) {
    const ModelCopy copy(env, u"BORDEROU.xls"_s, u"Borderou"_s);
    if (!engine.OpenModel(copy.path()))
        modelNotOpened(u"BORDEROU"_s);
    // More lines than an .xls sheet holds: the model's .xlsx twin takes them.
    fitListModel(engine, env, u"BORDEROU.xls"_s, copy.path(), rows.rowCount(),
                 u"Borderou Contracte - Tarlale"_s);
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

void BorderouContracteTarlale(TExportXLSModel& engine, store::Database& db,
                              const store::Environment& env, const QDate& today,
                              platform::Interaction& ui) {
    QStringList tarlas;
    const store::CompactRows rows = tarlaSlipRows(db, env, today, tarlas, ui);
    fillTarlaSlip(engine, env, rows, tarlas, today);
}

} // namespace reports
