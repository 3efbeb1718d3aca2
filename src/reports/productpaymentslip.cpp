/*
 * Collects one lessee's contracts and payments of a year in a work table, splits them into one
 * block per product, and lays the blocks under each other on a copy of a spreadsheet model. The
 * sheet part depends on its order: copy the model block, write the titles, then fill from top to
 * bottom, because the fills add rows and move everything below them.
 */
#include "reports/productpaymentslip.h"

#include "reports/modelcopy.h"
#include "reports/progressscope.h"
#include "reports/romanianrows.h"
#include "reports/worktable.h"
#include "store/schema.h"

#include <QDate>

#include <algorithm>

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int BlockRow = 4;
// These positions mirror the model's layout: block k starts at row 6 * k + 4 before filling, so
// the first three start at rows 4, 10 and 16.
constexpr int BlockHeight = 6;
constexpr int TitleColumn = 3;         // C
constexpr int ProductMarkerColumn = 5; // E
constexpr int MarkerOffset = 3;        // the marker row is the block's fourth
constexpr int MarkerColumns = 9;

} // namespace

QList<ProductBlock> productSlipBlocks(store::Database& db, const store::Environment& env,
                                      const ProductSlipChoices& choices,
                                      platform::Interaction& ui) {
    // A contract belongs to the year when its term overlaps it by at least one day. Its row with
    // an empty product and zero value makes it known even when nothing was paid.
    WorkTable work(db, env, u"BPlati"_s, u".dbf"_s,
                   u"NUME1 CHAR(40), NRCON DECIMAL(12,0), NRCPER CHAR(12), DATACON DATE, "
                   "PRODUS CHAR(32), CANT DECIMAL(10,2), VALOARE DECIMAL(10,2)"_s);
    // Every contract of the year, paid or not, then the payments of the year.
    db.execute(u"INSERT INTO %1 (NUME1, NRCON, NRCPER, DATACON, PRODUS, CANT, VALOARE) SELECT "
               "NUME1, NRCON, NRCPER, DATACON, '', 0, 0 FROM %2 WHERE DATACON <= ? AND "
               "EXPIRA >= ? AND NUME2 = ?"_s.arg(work.name(), store::schema::Contract),
               {QDate(choices.year, 12, 31), QDate(choices.year, 1, 1), choices.lessee});
    // Contracts are not limited by date here, so a payment for the year counts even if its
    // contract lies outside it. The values follow the order of the question marks: lessee, then
    // year.
    db.execute(u"INSERT INTO %1 (NUME1, NRCON, NRCPER, DATACON, PRODUS, CANT, VALOARE) WITH C AS "
               "MATERIALIZED (SELECT IDCON, NUME1, NRCON, NRCPER, DATACON FROM %3 WHERE NUME2 = "
               "?), P AS MATERIALIZED (SELECT IDCON, PRODUS, BUC, PLATA FROM %2 WHERE ANAFERENT = "
               "? AND PLATA > 0) SELECT C.NUME1, C.NRCON, C.NRCPER, C.DATACON, P.PRODUS, P.BUC, "
               "P.PLATA FROM P JOIN C ON C.IDCON = P.IDCON"_s.arg(
                   work.name(), store::schema::Plati2, store::schema::Contract),
               {choices.lessee, choices.year});
    store::ResultSet products =
        db.query(u"SELECT DISTINCT PRODUS FROM "_s + work.name() + u" ORDER BY PRODUS"_s);
    // Replaces the database's order with the Romanian one; block order on the sheet follows from
    // it.
    sortRowsByName(products, {u"PRODUS"_s});
    QList<ProductBlock> blocks;
    ProgressScope progress(ui, u"Creez borderoul..."_s, products.rowCount(), 1);
    for (int i = 0; i < products.rowCount(); ++i) {
        const QString product = products.rows[i][0].toString();
        const QString grouped = u" GROUP BY NUME1, NRCON, NRCPER, DATACON"_s;
        const QString ordered = u" ORDER BY NUME1, NRCON, NRCPER"_s;
        // The unpaid block sums over all products, not just the empty one: a contract with its
        // zero row and a payment of 150 totals 150 and drops out through HAVING.
        if (product.isEmpty())
            blocks.append({product, db.query(u"SELECT NUME1, NRCON, NRCPER, DATACON, 0 AS CANT, "
                                             "SUM(VALOARE) AS VALOARE FROM "_s +
                                             work.name() + grouped + u" HAVING SUM(VALOARE) = 0"_s +
                                             ordered)});
        else
            blocks.append(
                {product, db.query(u"SELECT NUME1, NRCON, NRCPER, DATACON, SUM(CANT) "
                                   "AS CANT, SUM(VALOARE) AS VALOARE FROM "_s +
                                       work.name() + u" WHERE PRODUS = ?"_s + grouped + ordered,
                                   {product})});
        progress.rowDone(i);
    }
    for (ProductBlock& block : blocks)
        sortRowsByName(block.rows, {u"NUME1"_s, u"NRCON"_s, u"NRCPER"_s});
    return blocks;
}

void BorderouPlatipeproduse(TExpXLSOLE& engine, store::Database& db, const store::Environment& env,
                            const ProductSlipChoices& choices, bool application,
                            platform::Interaction& ui) {
    // The queries run before the model is opened, so a failing statement leaves the engine
    // untouched.
    const QList<ProductBlock> blocks = productSlipBlocks(db, env, choices, ui);
    const ModelCopy copy(env, u"BORDPLATI.xls"_s, u"BordPlati"_s);
    if (!engine.Open(copy.path(), application))
        modelNotOpened(u"BordPlati"_s);
    engine.Replace(u"[aferent]"_s,
                   u"pentru anul aferent %1 - %2"_s.arg(choices.year).arg(choices.lessee));
    // Copies are taken while the first block is still unfilled, so each one carries its own marker
    // row.
    for (int k = 1; k < blocks.size(); ++k)
        engine.CopyRows(BlockRow, BlockHeight * k + BlockRow, BlockHeight);
    for (int i = 0; i < blocks.size(); ++i) {
        const int row = BlockHeight * i + BlockRow;
        engine.WriteCell(row, TitleColumn,
                         blocks[i].product.isEmpty() ? QString::fromLatin1(UnpaidBlockTitle)
                                                     : blocks[i].product);
        // The model's own product marker is never filled: it does not show.
        if (engine.ReadCell(row, ProductMarkerColumn).toString().trimmed() == u"#PRODUS"_s)
            engine.WriteCell(row, ProductMarkerColumn, QVariant());
    }
    // Each fill takes the first marker row left, which is the next block's; an empty block keeps
    // its marker row, emptied.
    int inserted = 0;
    // With blocks of 3, 0 and 2 rows the marker rows are 7, 15 and 21: the first fill adds 2 rows,
    // the empty block none. Emptying row 15 keeps the third fill from landing in the second block.
    for (int i = 0; i < blocks.size(); ++i) {
        engine.FillList(blocks[i].rows);
        const int markerRow = BlockHeight * i + BlockRow + MarkerOffset + inserted;
        if (blocks[i].rows.rowCount() == 0)
            for (int c = 1; c <= MarkerColumns; ++c)
                engine.WriteCell(markerRow, c, QVariant());
        inserted += std::max(0, blocks[i].rows.rowCount() - 1);
    }
}

} // namespace reports
