/*
 * Runs one query for the parcels of unexpired contracts, keeps its rows in m_rows, and shows the
 * subset that passes the filter through m_model. load fetches the rows and hands over to Filtru,
 * which rebuilds the visible index list, the total and the current row. The current row is a
 * position in the filtered model, so reads of the data go through resultRow to reach m_rows.
 * Changing or deleting a parcel writes to the database, reloads the list and finds a row again by
 * IDPARC, since positions do not survive a reload.
 */
#include "contracts/surfaceslist.h"
#include "store/schema.h"

#include "contracts/registerstatements.h"
#include "store/lookup.h"

#include <cmath>

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {
// A contract expiring today is still listed, and the inner join leaves out parcels without a
// contract. Filtru and the select methods use the result of indexOf unchecked, so the columns they
// look up must stay in this list.
const QString ListQuery =
    u"SELECT P.IDCON, P.IDPARC, P.TARLADEN, P.TARLANR, P.PARCNR, P.PARCDET, P.BLOCF, P.SUPRAF, "
    "P.CATEG, P.CULTURA, P.SUPU, P.VECINN, P.VECINE, P.VECINS, P.VECINV, P.APARCNR, P.ACULTNR, "
    "P.NRCAD, P.LOCALIT, P.SIRUTA, C.NRCON, C.DATACON, C.EXPIRA, C.NUME1, C.CNP1, C.NUME2, "
    "P.ACT, C.NRCPER FROM Parcele P JOIN Contract C ON P.IDCON = C.IDCON "
    "WHERE C.EXPIRA >= ? ORDER BY P.TARLANR, P.PARCNR, P.PARCDET"_s;

QString dateText(const QVariant& v) {
    return v.toDate().toString(u"dd.MM.yyyy"_s);
}
} // namespace

SurfacesList::SurfacesList(store::Database& db, const store::Environment& env,
                           platform::Interaction& ui, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_env(env)
    , m_ui(ui)
    , m_model(surfacesGridColumns()) {}

QStringList SurfacesList::tarlaNumbers() {
    return store::DistinctValues(m_db, store::schema::Parcele, {}, f::TARLANR);
}

// The filter is applied straight after the query because the model's row indexes still belong to
// the previous result until Filtru replaces them.
void SurfacesList::load() {
    m_rows = m_db.query(ListQuery, {today()});
    Filtru(m_filter);
}

// A zero or empty filter field sets no restriction, and the others must all match. The parameter f
// does not disturb f::TARLANR and the like, because name lookup before :: ignores variables.
void SurfacesList::Filtru(const SurfacesFilter& f) {
    m_filter = f;
    const int tarla = m_rows.indexOf(f::TARLANR), parc = m_rows.indexOf(f::PARCNR),
              det = m_rows.indexOf(f::PARCDET), bloc = m_rows.indexOf(f::BLOCF),
              apia = m_rows.indexOf(f::APARCNR), supraf = m_rows.indexOf(f::SUPRAF);
    const QString parcDet = f.parcDet.trimmed();
    QList<int> shown;
    m_total = 0;
    for (int i = 0; i < m_rows.rowCount(); ++i) {
        const QVariantList& r = m_rows.rows[i];
        if (!f.tarlaNr.isEmpty() && r[tarla].toString() != f.tarlaNr)
            continue;
        if (f.parcNr > 0 && r[parc].toLongLong() != f.parcNr)
            continue;
        if (!parcDet.isEmpty() && r[det].toString() != parcDet)
            continue;
        if (f.blocF > 0 && r[bloc].toLongLong() != f.blocF)
            continue;
        if (f.aparcNr > 0 && r[apia].toLongLong() != f.aparcNr)
            continue;
        shown.append(i);
        m_total += r[supraf].toDouble();
    }
    m_model.reset(&m_rows, shown);
    // The selection returns to the first row on each filtering; a caller that wants another row
    // must select it afterwards.
    m_current = shown.isEmpty() ? -1 : 0;
    Q_EMIT changed();
}

// Rounds only the displayed text, so 1.23456 shows as 1.2346 while m_total keeps its full value.
QString SurfacesList::totalSurfaceText() const {
    return RowsModel::displayText(std::round(m_total * 10000.0) / 10000.0);
}

void SurfacesList::setCurrentRow(int row) {
    m_current = row >= 0 && row < m_model.rowCount() ? row : -1;
}

// Gives an invalid QVariant for a field outside the query or when no result row corresponds to the
// current one.
QVariant SurfacesList::value(const QString& field) const {
    const int c = m_rows.indexOf(field);
    const int r = m_model.resultRow(m_current);
    return r < 0 || c < 0 ? QVariant() : m_rows.rows[r][c];
}

bool SurfacesList::selectParcelNumber(qint64 parcnr) {
    const int c = m_rows.indexOf(f::PARCNR);
    for (int i = 0; i < m_model.rowCount(); ++i) {
        if (m_rows.rows[m_model.resultRow(i)][c].toLongLong() == parcnr) {
            m_current = i;
            return true;
        }
    }
    return false;
}

bool SurfacesList::selectParcelById(qint64 idparc) {
    const int c = m_rows.indexOf(f::IDPARC);
    for (int i = 0; i < m_model.rowCount(); ++i) {
        if (m_rows.rows[m_model.resultRow(i)][c].toLongLong() == idparc) {
            m_current = i;
            return true;
        }
    }
    return false;
}

void SurfacesList::changeParcel(const ContractRegister::ParcelEditor& editor) {
    if (m_current < 0)
        return;
    // Both identifiers are taken now, because load replaces m_rows and moves the current row.
    const qint64 idcon = value(f::IDCON).toLongLong();
    const qint64 idparc = value(f::IDPARC).toLongLong();
    FieldValues loaded;
    for (const QString& f : parcelListFields())
        loaded.insert(f, value(f));
    QString number = value(f::NRCON).toString();
    // With NRCON 12 and NRCPER A the header shows 12/A; a blank NRCPER adds no slash.
    if (!value(f::NRCPER).toString().trimmed().isEmpty())
        number += u"/"_s + value(f::NRCPER).toString().trimmed();
    const ParcelHeader header{number, dateText(value(f::DATACON)), value(f::NUME1).toString(),
                              value(f::NUME2).toString()};
    const std::optional<FieldValues> values =
        editor(QString::number(idparc), loaded, header, value(f::DATACON).toDate(),
               value(f::EXPIRA).toDate());
    if (!values)
        return;
    if (addLogEntry)
        addLogEntry(u"Modificare parcela la Contract Nr."_s + value(f::NRCON).toString() +
                    u" / "_s + dateText(value(f::DATACON)) + u", "_s + value(f::NUME1).toString() +
                    u"."_s);
    const auto [sql, params] = updateParcel(idparc, *values);
    m_db.execute(sql, params);
    // The contract's surface is recomputed after the parcel is updated, so that the statement
    // works on the new values.
    const auto [recompute, ids] = recomputeSurface(idcon);
    m_db.execute(recompute, ids);
    load();
    // If the edited parcel no longer passes the filter, this finds nothing and the first row stays
    // selected.
    selectParcelById(idparc);
    // Filtru has already signalled with the first row current; this second signal reports the
    // restored selection.
    Q_EMIT changed();
    if (refreshRegister)
        refreshRegister();
}

void SurfacesList::deleteParcel() {
    if (m_current < 0)
        return;
    if (!platform::askYesNo(m_ui, u"Stergere Suprafata"_s,
                            u"\nDoriti sa stergeti Suprafata selectata?"_s,
                            platform::MessageKind::Warning))
        return;
    const qint64 idcon = value(f::IDCON).toLongLong();
    const qint64 idparc = value(f::IDPARC).toLongLong();
    // The row to select afterwards: the one before, or the one after when this is the first.
    qint64 next = -1;
    if (m_model.rowCount() > 1) {
        const int row = m_current > 0 ? m_current - 1 : m_current + 1;
        // The neighbour is remembered by IDPARC, not by position, and must be read before load
        // discards the old rows.
        next = m_rows.rows[m_model.resultRow(row)][m_rows.indexOf(f::IDPARC)].toLongLong();
    }
    if (addLogEntry)
        addLogEntry(u"Stergere parcela la Contract Nr."_s + value(f::NRCON).toString() + u" / "_s +
                    dateText(value(f::DATACON)) + u", "_s + value(f::NUME1).toString() + u"."_s);
    m_db.execute(u"DELETE FROM Parcele WHERE IDPARC = ?"_s, {idparc});
    load();
    if (next >= 0)
        selectParcelById(next);
    const auto [recompute, ids] = recomputeSurface(idcon);
    m_db.execute(recompute, ids);
    Q_EMIT changed();
    if (refreshRegister)
        refreshRegister();
}

} // namespace contracts
