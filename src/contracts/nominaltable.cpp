/*
 * Joins a list of contracts with per-contract parcel totals held in memory. The parcels are
 * grouped once into a hash by IDCON, then the contracts are walked in their given order, each
 * looking up its entry and giving one output row. The finished rows are sorted by the texts they
 * show. The progress window is open from before the query until the function is left.
 */
#include "contracts/nominaltable.h"

#include "contracts/contractlabel.h"
#include "store/schema.h"

#include <QDate>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {

// Progress moves once per this many contracts: 95 contracts give 95 / 30 = 3 steps, reached after
// rows 30, 60 and 90.
constexpr int ContractsPerStep = 30;

// One contract's use categories in query order, with the surface summed over all of them, blank
// ones included.
struct Categories {
    QStringList names;
    double surface = 0;
};

} // namespace

NominalTable::NominalTable(store::Database& db, platform::Interaction& ui)
    : m_db(db)
    , m_ui(ui) {}

// Blank entries are tested after trimming, so {"A", " ", "B"} gives "A; B;" once the last trailing
// space is trimmed off.
QString NominalTable::categoriesText(const QStringList& categories) {
    QString text;
    for (const QString& c : categories)
        if (!c.trimmed().isEmpty())
            text += c.trimmed() + u"; "_s;
    text = text.trimmed();
    return text.isEmpty() ? u" - "_s : text;
}

store::ResultSet NominalTable::build(const store::ResultSet& contracts) {
    const int count = contracts.rowCount();
    m_ui.showProgress(u"Pregatesc tabelul..."_s, count / ContractsPerStep);
    // The guard closes the progress window on every way out, also when the query throws.
    const auto hide = qScopeGuard([this] { m_ui.hideProgress(); });

    // Every contract's categories and surfaces from one grouping query.
    QHash<qint64, Categories> byContract;
    m_db.forEach(u"SELECT IDCON, CATEG, SUM(SUPRAF) AS TSUP FROM "_s + store::schema::Parcele +
                     u" GROUP BY IDCON, CATEG ORDER BY IDCON, CATEG"_s,
                 {}, [&](const store::ResultSet&, const QVariantList& row) {
                     // operator[] creates the entry at a contract's first group; its later groups
                     // add to the same one.
                     Categories& c = byContract[row[0].toLongLong()];
                     c.names.append(row[1].toString());
                     c.surface += row[2].toDouble();
                     return true;
                 });

    store::ResultSet table;
    // Names, kinds and the values appended in the loop below must keep the same order.
    table.names = QStringList{f::NUME1, u"NDCON"_s, u"NDINR"_s, u"SUP"_s, u"DURATA"_s, f::CATEG};
    table.kinds = {store::ColumnKind::Text, store::ColumnKind::Text,    store::ColumnKind::Text,
                   store::ColumnKind::Real, store::ColumnKind::Integer, store::ColumnKind::Text};
    table.rows.reserve(count);
    const auto at = [&](const char* name) { return contracts.indexOf(QLatin1String(name)); };
    const int idcon = at("IDCON"), nume1 = at("NUME1"), nrcon = at("NRCON"), nrcper = at("NRCPER"),
              datacon = at("DATACON"), nrinreg = at("NRINREG"), nriper = at("NRIPER"),
              datainreg = at("DATAINREG"), expira = at("EXPIRA");
    for (int i = 0; i < count; ++i) {
        const QVariantList& c = contracts.rows[i];
        const auto found = byContract.constFind(c[idcon].toLongLong());
        const bool hasParcels = found != byContract.constEnd();
        const QDate from = c[datacon].toDate(), to = c[expira].toDate();
        // Rounding to four decimals drops the noise of adding doubles: 1.23456 becomes 1.2346. A
        // contract without parcels shows 0.
        const double surface = hasParcels ? std::round(found->surface * 10000.0) / 10000.0 : 0.0;
        // The duration subtracts year numbers only, so 31 December 2020 to 1 January 2021 counts
        // as 1; it stays empty when either date is invalid.
        table.rows.append(QVariantList{
            c[nume1].toString().left(40),
            numberSuffixDate(c[nrcon], c[nrcper], c[datacon]).left(45),
            numberSuffixDate(c[nrinreg], c[nriper], c[datainreg]).left(45), surface,
            from.isValid() && to.isValid() ? QVariant(qint64(to.year() - from.year())) : QVariant(),
            (hasParcels ? categoriesText(found->names) : u" - "_s).left(250)});
        if ((i + 1) % ContractsPerStep == 0) {
            m_ui.stepProgress(1);
            m_ui.processEvents();
        }
    }
    // Sorting works on the texts already cut, and rows equal in both keep the order of the input.
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const QVariantList& a, const QVariantList& b) {
                         const int byName = QString::compare(a[0].toString(), b[0].toString());
                         return byName != 0 ? byName < 0 : a[1].toString() < b[1].toString();
                     });
    return table;
}

} // namespace contracts
