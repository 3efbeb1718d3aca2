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

// The same width as the NUME and PRENUME columns of the work table.
constexpr int NameWidth = 80;
// Each row binds 8 values, so a full batch binds 4000 in one statement.
constexpr qsizetype InsertBatch = 500;

// "POPESCU ION VASILE" -> "POPESCU", "ION VASILE"; a name without a blank stays whole.
std::pair<QString, QString> splitName(const QString& name) {
    // With both ends trimmed, the first blank ends the surname. The rest is trimmed again, so two
    // blanks between the names leave none in front of the first name.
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

// The statement of the rows that make up the declared shares: every amount due and every
// payment, in money or in kind (a payment in kind settles its share of the amount due as well,
// though only money payments are declared), of the chosen leases' years that have a money
// payment in the period, ordered by contract, year and payment order.
std::pair<QString, QVariantList> yearStatement(const Declaration112Choices& choices) {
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
    QString years = u"SELECT DISTINCT %1, %2 FROM %3 WHERE %4 = 0 AND %5 <> 0 AND %6 >= ? AND %6 "
                    "<= ?"_s.arg(f::IDCON, f::ANAFERENT, store::schema::Plati2, f::TIPPLATA,
                                 f::PLATA, f::DATAP);
    values << choices.from << choices.to;
    if (choices.year > 0) {
        years += u" AND %1 = ?"_s.arg(f::ANAFERENT);
        values << choices.year;
    }
    const QString entries =
        u"SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE (%8 > 0 OR %9 <> 0)"_s
            .arg(f::IDCON, f::ANAFERENT, f::IDPLATA, f::DATAP, f::TIPPLATA, f::BUC, f::PRETU,
                 f::DEPLATA, f::PLATA)
            .arg(store::schema::Plati2);
    // Each side is narrowed first and joined afterwards, so each table is read once or twice.
    return {u"WITH A AS MATERIALIZED ("_s + leases + u"), Y AS MATERIALIZED ("_s + years +
                u"), P AS MATERIALIZED ("_s + entries +
                u") SELECT A.%1, A.%2, P.* FROM Y JOIN A ON A.%3 = Y.%3 JOIN P ON P.%3 = Y.%3 "
                "AND P.%4 = Y.%4 ORDER BY P.%3, P.%4, P.%5, P.%6"_s.arg(
                    f::NUME1, f::CNP1, f::IDCON, f::ANAFERENT, f::DATAP, f::IDPLATA),
            values};
}

// Per lessor (name and code, in the order first met), the money payments of the period with
// their declared shares; the rows are read one by one, one contract's year at a time.
class LessorTotals {
public:
    LessorTotals(const Declaration112Choices& choices, const WithholdingRates& rates)
        : m_choices(choices)
        , m_rates(rates) {}

    void add(const QVariantList& r) {
        if (!m_head.isEmpty() && (r[Idcon] != m_head[Idcon] || r[Year] != m_head[Year]))
            finishYear();
        if (m_head.isEmpty())
            m_head = r;
        if (r[Due].toDouble() > 0)
            m_dues.append({r[Quantity].toDouble(), r[Price].toDouble(), r[Due].toDouble()});
        const qint64 paid = toBani(r[Paid].toDouble());
        if (paid == 0)
            return;
        const QDate date = r[Date].toDate();
        m_payments.append(paid);
        m_declared.append(r[Kind].toInt() == 0 && date.isValid() && date >= m_choices.from &&
                          date <= m_choices.to);
    }

    QList<LessorTotal> take() {
        finishYear();
        return std::move(m_totals);
    }

private:
    enum Column { Name, Cnp, Idcon, Year, Idplata, Date, Kind, Quantity, Price, Due, Paid };

    void finishYear() {
        if (m_declared.contains(true)) {
            const QList<Figures> shares =
                declaredShares(yearDue(m_dues, m_rates), m_payments, m_rates);
            const QPair<QString, QString> key{m_head[Name].toString(), m_head[Cnp].toString()};
            auto at = m_index.constFind(key);
            if (at == m_index.constEnd()) {
                at = m_index.insert(key, m_totals.size());
                m_totals.append({key.first, key.second, 0, {}});
            }
            LessorTotal& total = m_totals[*at];
            for (qsizetype k = 0; k < m_payments.size(); ++k)
                if (m_declared[k]) {
                    total.net += m_payments[k];
                    total.declared += shares[k];
                }
        }
        m_head.clear();
        m_dues.clear();
        m_payments.clear();
        m_declared.clear();
    }

    const Declaration112Choices& m_choices;
    const WithholdingRates& m_rates;
    QList<LessorTotal> m_totals;
    QHash<QPair<QString, QString>, qsizetype> m_index;
    QVariantList m_head; // the first row of the year being read
    QList<StoredDue> m_dues;
    QList<qint64> m_payments;
    QList<bool> m_declared;
};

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
    const WithholdingRates rates = WithholdingRates::from(admin);
    LessorTotals reading(choices, rates);
    const auto [sql, values] = yearStatement(choices);
    db.forEach(sql, values, [&](const store::ResultSet&, const QVariantList& row) {
        reading.add(row);
        return true;
    });
    const QList<LessorTotal> totals = reading.take();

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
    // The limit depends on the used rows of the model, so it can be checked only once the model is
    // open. With 2 used rows, 65536 - 2 + 1 = 65535 records fit.
    checkRowCount(engine, rows.rowCount(), u"Declaratia 112"_s);
    engine.ZeroValue = 0.0;
    engine.FillList(rows);
}

} // namespace reports
