/*
 * Sums the money payments of a period per lessor, works out the gross and the withheld amounts
 * from each net total, and fills the result into a copy of the model. declaration112Rows runs one
 * query over payments and leases, passes its rows through a work table in batches, and groups that
 * table again for the final order. Declaratia112 gathers the rows first and opens the model
 * afterwards.
 */
#include "reports/declaration112.h"

#include "reports/columnlimit.h"
#include "reports/modelcopy.h"
#include "reports/progressscope.h"
#include "reports/withholding.h"
#include "reports/worktable.h"
#include "store/schema.h"

#include <cmath>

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

} // namespace

store::ResultSet declaration112Rows(store::Database& db, const store::Environment& env,
                                    const Declaration112Choices& choices,
                                    const store::AdminSettings& admin, platform::Interaction& ui) {
    WorkTable work(db, env, u"D112"_s, u".dbf"_s,
                   u"NUME CHAR(80), PRENUME CHAR(80), CNP CHAR(13), PLATANET DECIMAL(10,2), "
                   "PLATABRUT DECIMAL(10,2), BAZA DECIMAL(10,2), CASS DECIMAL(10,2), "
                   "IMPOZIT DECIMAL(10,2)"_s);
    // Money payments only (TIPPLATA 0): payments in kind withhold nothing. Both sides are
    // narrowed first and joined afterwards, so each table is read once.
    QString payments =
        u"SELECT %1, %2 FROM %3 WHERE %4 = 0 AND %2 <> 0 AND %5 >= ? AND %5 <= ?"_s.arg(
            f::IDCON, f::PLATA, store::schema::Plati2, f::TIPPLATA, f::DATAP);
    QVariantList values{choices.from, choices.to};
    if (choices.year > 0) {
        payments += u" AND %1 = ?"_s.arg(f::ANAFERENT);
        values << choices.year;
    }
    QString leases = u"SELECT %1, %2, %3 FROM %4 WHERE %5 = ?"_s.arg(
        f::IDCON, f::NUME1, f::CNP1, store::schema::Contract, f::TIPCON);
    // Values are bound by position: those of the payments part come first because that part stands
    // first in the statement. A new condition must append its text and its value in the same step.
    values << u"ARENDA"_s;
    if (!choices.lessee.isEmpty()) {
        leases += u" AND %1 = ?"_s.arg(f::NUME2);
        values << choices.lessee;
    }
    if (!choices.lessor.isEmpty()) {
        leases += u" AND %1 = ?"_s.arg(f::NUME1);
        values << choices.lessor;
    }
    // Grouping by name and CNP merges the contracts of one lessor: payments of 100 and 250 on two
    // leases become one row of 350.
    const QString sql = u"WITH P AS MATERIALIZED ("_s + payments + u"), A AS MATERIALIZED ("_s +
                        leases +
                        u") SELECT A.%1, A.%2, SUM(P.%3) FROM A JOIN P ON P.%4 = A.%4 GROUP BY "
                        "A.%1, A.%2"_s.arg(f::NUME1, f::CNP1, f::PLATA, f::IDCON);
    const store::ResultSet paid = db.query(sql, values);

    const WithholdingRates rates = WithholdingRates::from(admin);
    ProgressScope progress(ui, u"Creez D112..."_s, paid.rowCount());
    // The rows go in by batches of one statement each.
    const QString insert = u"INSERT INTO "_s + work.name() +
                           u" (NUME, PRENUME, CNP, PLATANET, PLATABRUT, BAZA, CASS, IMPOZIT) "
                           "VALUES "_s;
    QStringList marks;
    QVariantList batch;
    // Without the test for no marks, an empty result, or a row count that is an exact multiple of
    // the batch size, would end in an INSERT with nothing after VALUES.
    const auto flush = [&] {
        if (!marks.isEmpty())
            db.execute(insert + marks.join(u", "_s), batch);
        marks.clear();
        batch.clear();
    };
    for (int i = 0; i < paid.rowCount(); ++i) {
        const QVariantList& row = paid.rows[i];
        const auto [last, first] = splitName(row[0].toString());
        const double net = row[2].toDouble();
        // The withholding is worked out on the lessor's total for the period, not on each payment.
        const Withheld w = withholdingForNet(net, rates);
        marks << u"(?, ?, ?, ?, ?, ?, ?, ?)"_s;
        // Base and contribution are rounded to whole units, halves upwards: 12.5 becomes 13 and
        // 12.49 becomes 12. Gross and tax go in as computed. The order of the values must follow
        // the column list of the INSERT.
        batch << last << first << row[1] << net << w.gross << std::floor(w.base + 0.5)
              << std::floor(w.contribution + 0.5) << w.tax;
        if (marks.size() == InsertBatch)
            flush();
        progress.rowDone(i);
    }
    flush();
    // Grouped once more because trimming and cutting the names can make two rows alike that the
    // first query kept apart.
    return db.query(u"SELECT NUME, PRENUME, CNP, SUM(PLATANET) AS NET, SUM(PLATABRUT) AS BRUT, "
                    "SUM(BAZA) AS BAZA, SUM(CASS) AS CASS, SUM(IMPOZIT) AS IMPOZIT, ? AS JUD "
                    "FROM "_s +
                        work.name() + u" GROUP BY NUME, PRENUME, CNP ORDER BY NUME, PRENUME, CNP"_s,
                    {admin.countyName()});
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
