#include "reports/declaration112.h"

#include "reports/columnlimit.h"
#include "reports/declaredshares.h"
#include "reports/modelcopy.h"
#include "reports/progressscope.h"
#include "reports/romanianrows.h"
#include "reports/worktable.h"
#include "store/schema.h"

#include <QHash>

namespace reports {

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;

namespace {

constexpr int NameWidth = 80;
constexpr qsizetype InsertBatch = 500;

// "POPESCU ION VASILE" -> "POPESCU", "ION VASILE"; a name without a blank stays whole.
std::pair<QString, QString> splitName(const QString& name) {
    const QString t = name.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    if (blank < 0)
        return {t.left(NameWidth), QString()};
    return {t.left(blank).left(NameWidth), t.mid(blank + 1).trimmed().left(NameWidth)};
}

// One lessor of the sheet: what the payments of the period paid and declare.
struct LessorTotal {
    QString name, cnp;
    qint64 net = 0;
    Figures declared;
};

// The rows of the chosen leases and years that make up the declared shares: every amount due and
// every payment, in money or in kind (a payment in kind settles its share of the amount due as
// well, though only money payments are declared), ordered by contract, year and payment order.
store::ResultSet yearRows(store::Database& db, const Declaration112Choices& choices) {
    QString entries = u"SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE (%8 > 0 OR "
                      "%9 <> 0)"_s
                          .arg(f::IDCON, f::ANAFERENT, f::IDPLATA, f::DATAP, f::TIPPLATA, f::BUC,
                               f::PRETU, f::DEPLATA, f::PLATA)
                          .arg(store::schema::Plati2);
    QString leases = u"SELECT %1, %2, %3 FROM %4 WHERE %5 = ?"_s.arg(
        f::IDCON, f::NUME1, f::CNP1, store::schema::Contract, f::TIPCON);
    QVariantList values{u"ARENDA"_s};
    if (!choices.lessee.isEmpty()) {
        leases += u" AND %1 = ?"_s.arg(f::NUME2);
        values << choices.lessee;
    }
    if (!choices.lessor.isEmpty()) {
        leases += u" AND %1 = ?"_s.arg(f::NUME1);
        values << choices.lessor;
    }
    if (choices.year > 0) {
        entries += u" AND %1 = ?"_s.arg(f::ANAFERENT);
        values << choices.year;
    }
    // Both sides are narrowed first and joined afterwards, so each table is read once.
    return db.query(u"WITH A AS MATERIALIZED ("_s + leases + u"), P AS MATERIALIZED ("_s + entries +
                        u") SELECT A.%1, A.%2, P.* FROM A JOIN P ON P.%3 = A.%3 ORDER BY P.%3, "
                        "P.%4, P.%5, P.%6"_s.arg(f::NUME1, f::CNP1, f::IDCON, f::ANAFERENT,
                                                 f::DATAP, f::IDPLATA),
                    values);
}

// Per lessor (name and code, in the order first met), the money payments of the period with
// their declared shares.
QList<LessorTotal> lessorTotals(const store::ResultSet& rows, const Declaration112Choices& choices,
                                const WithholdingRates& rates) {
    enum Column { Name, Cnp, Idcon, Year, Idplata, Date, Kind, Quantity, Price, Due, Paid };
    QList<LessorTotal> totals;
    QHash<QPair<QString, QString>, qsizetype> index;
    for (int first = 0; first < rows.rowCount();) {
        // One contract's year: rows [first, end).
        int end = first;
        const QVariantList& head = rows.rows[first];
        while (end < rows.rowCount() && rows.rows[end][Idcon] == head[Idcon] &&
               rows.rows[end][Year] == head[Year])
            ++end;
        QList<StoredDue> dues;
        QList<qint64> payments;
        QList<bool> declared;
        for (int i = first; i < end; ++i) {
            const QVariantList& r = rows.rows[i];
            if (r[Due].toDouble() > 0)
                dues.append({r[Quantity].toDouble(), r[Price].toDouble(), r[Due].toDouble()});
            const qint64 paid = toBani(r[Paid].toDouble());
            if (paid == 0)
                continue;
            const QDate date = r[Date].toDate();
            payments.append(paid);
            declared.append(r[Kind].toInt() == 0 && date.isValid() && date >= choices.from &&
                            date <= choices.to);
        }
        first = end;
        if (!declared.contains(true))
            continue;
        const QList<Figures> shares = declaredShares(yearDue(dues, rates), payments, rates);
        const QPair<QString, QString> key{head[Name].toString(), head[Cnp].toString()};
        auto at = index.constFind(key);
        if (at == index.constEnd()) {
            at = index.insert(key, totals.size());
            totals.append({key.first, key.second, 0, {}});
        }
        LessorTotal& total = totals[*at];
        for (qsizetype k = 0; k < payments.size(); ++k)
            if (declared[k]) {
                total.net += payments[k];
                total.declared += shares[k];
            }
    }
    return totals;
}

double lei(qint64 bani) {
    return double(bani) / 100;
}

} // namespace

store::ResultSet declaration112Rows(store::Database& db, const store::Environment& env,
                                    const Declaration112Choices& choices,
                                    const store::AdminSettings& admin, platform::Interaction& ui) {
    WorkTable work(db, env, u"D112"_s, u".dbf"_s,
                   u"NUME CHAR(80), PRENUME CHAR(80), CNP CHAR(13), PLATANET DECIMAL(10,2), "
                   "PLATABRUT DECIMAL(10,2), BAZA DECIMAL(10,2), CASS DECIMAL(10,2), "
                   "IMPOZIT DECIMAL(10,2)"_s);
    const QList<LessorTotal> totals =
        lessorTotals(yearRows(db, choices), choices, WithholdingRates::from(admin));

    ProgressScope progress(ui, u"Creez D112..."_s, int(totals.size()));
    // The rows go in by batches of one statement each.
    const QString insert = u"INSERT INTO "_s + work.name() +
                           u" (NUME, PRENUME, CNP, PLATANET, PLATABRUT, BAZA, CASS, IMPOZIT) "
                           "VALUES "_s;
    QStringList marks;
    QVariantList batch;
    const auto flush = [&] {
        if (!marks.isEmpty())
            db.execute(insert + marks.join(u", "_s), batch);
        marks.clear();
        batch.clear();
    };
    for (qsizetype i = 0; i < totals.size(); ++i) {
        const LessorTotal& t = totals[i];
        const auto [last, first] = splitName(t.name);
        marks << u"(?, ?, ?, ?, ?, ?, ?, ?)"_s;
        batch << last << first << t.cnp << lei(t.net) << lei(t.declared.gross)
              << lei(t.declared.base) << lei(t.declared.contribution) << lei(t.declared.tax);
        if (marks.size() == InsertBatch)
            flush();
        progress.rowDone(int(i));
    }
    flush();
    store::ResultSet rows =
        db.query(u"SELECT NUME, PRENUME, CNP, SUM(PLATANET) AS NET, SUM(PLATABRUT) AS BRUT, "
                 "SUM(BAZA) AS BAZA, SUM(CASS) AS CASS, SUM(IMPOZIT) AS IMPOZIT, ? AS JUD FROM "_s +
                     work.name() + u" GROUP BY NUME, PRENUME, CNP"_s,
                 {admin.countyName()});
    // Sums of amounts kept to the ban stay on the ban.
    for (QVariantList& row : rows.rows)
        for (int c = 3; c <= 7; ++c)
            row[c] = lei(toBani(row[c].toDouble()));
    sortRowsByName(rows, {u"NUME"_s, u"PRENUME"_s, u"CNP"_s});
    return rows;
}

void Declaratia112(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                   const Declaration112Choices& choices, const store::AdminSettings& admin,
                   platform::Interaction& ui) {
    const store::ResultSet rows = declaration112Rows(db, env, choices, admin, ui);
    const ModelCopy copy(env, u"D112.xls"_s, u"D112_"_s);
    if (!engine.OpenModel(copy.path()))
        modelNotOpened(u"D112"_s);
    checkRowCount(engine, rows.rowCount(), u"Declaratia 112"_s);
    engine.ZeroValue = 0.0;
    engine.FillList(rows);
}

} // namespace reports
