/*
 * Prepares a parcel's typed values for storing and decides whether they may be stored. save()
 * rewrites the caller's values in place: numbers and texts are brought to one form first, then
 * come the refusals and the two questions, and the conversion to stored types is last. The order
 * matters because the overlap query compares with the cleaned texts and the integer parcel number.
 * A refusal or a declined question returns early and leaves the values rewritten up to that point.
 */
#include "contracts/parcelchecks.h"
#include "store/schema.h"

#include "contracts/rowsmodel.h"
#include "sql/text.h"

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

const QStringList& ParcelChecks::categories() {
    return store::schema::landCategories();
}

SaveResult ParcelChecks::save(FieldValues& v, const QString& id, const QDate& contractDate,
                              const QDate& expiryDate) {
    for (const QLatin1StringView field : {f::BLOCF, f::APARCNR})
        v.insert(field, normalisedNumber(v.value(field).toString(), 0));
    v.insert(f::SUPU, normalisedNumber(v.value(f::SUPU).toString(), 4));
    for (const QLatin1StringView field :
         {f::NRCAD, f::ACT, f::TARLANR, f::TARLADEN, f::ACULTNR, f::LOCALIT, f::SIRUTA, f::VECINN,
          f::VECINE, f::VECINS, f::VECINV})
        v.insert(field, store::CleanText(v.value(field).toString()));

    const double surface = v.value(f::SUPRAF).toString().trimmed().toDouble();
    if (surface == 0)
        return SaveResult::refused(f::SUPRAF, u"Mai trebuie o valoare aici!"_s);
    if (v.value(f::SUPU).toString().toDouble() < 0)
        return SaveResult::refused(f::SUPU, u"Suprafata utila nu poate fi negativa!"_s);
    // Empty or non-numeric text counts as 0, so it leads to the question too; a yes carries on
    // with that 0.
    if (v.value(f::PARCNR).toString().trimmed().toLongLong() <= 0 &&
        !platform::askYesNo(m_ui, u"Adaugare parcela"_s,
                            u"Nu ati scris numarul parcelei!\nContinuam asa?"_s,
                            platform::MessageKind::Warning))
        return SaveResult::declined();
    const qint64 parcnr = v.value(f::PARCNR).toString().trimmed().toLongLong();
    v.insert(f::PARCNR, parcnr);
    v.insert(f::PARCDET, store::CleanText(v.value(f::PARCDET).toString()));

    // Two periods overlap when each begins before the other ends. Both comparisons are strict, so
    // for a contract ending on 2025-01-01 another one beginning that same day does not count.
    // IDPARC <> ? leaves out the parcel's own row when it is edited again.
    const store::ResultSet other = m_db.query(
        u"SELECT P.IDPARC, P.SUPRAF, C.NRCON, C.NRCPER, C.DATACON, C.NUME1 FROM Parcele P "
        "JOIN Contract C ON P.IDCON = C.IDCON WHERE P.IDPARC <> ? AND C.DATACON < ? "
        "AND C.EXPIRA > ? AND P.TARLANR = ? AND P.PARCNR = ? AND P.TARLADEN = ? "
        "AND P.PARCDET = ?"_s,
        {id.toLongLong(), expiryDate, contractDate, text(v, f::TARLANR), parcnr,
         text(v, f::TARLADEN), text(v, f::PARCDET)});
    if (other.rowCount() > 0 && other.rows[0][0].toLongLong() > 0) {
        const QVariantList& r = other.rows[0];
        const QString message =
            u"Aceasta Parcela mai este arendata de "_s + r[5].toString() + u"\ncu Contractul "_s +
            r[2].toString() + u"/"_s + RowsModel::displayText(r[4]) + u" supraf."_s +
            RowsModel::displayText(r[1].toDouble()) + u"ha !\nContinuati asa ?"_s;
        if (!platform::askYesNo(m_ui, u"Memorare Parcela"_s, message,
                                platform::MessageKind::Warning))
            return SaveResult::declined();
    }

    v.insert(f::SUPRAF, surface);
    v.insert(f::SUPU, v.value(f::SUPU).toString().toDouble());
    v.insert(f::BLOCF, v.value(f::BLOCF).toString().toLongLong());
    v.insert(f::APARCNR, v.value(f::APARCNR).toString().toLongLong());
    const QString siruta = text(v, f::SIRUTA);
    // An empty code stays an empty value; toLongLong() alone would turn it into 0.
    v.insert(f::SIRUTA, siruta.isEmpty() ? QVariant() : QVariant(siruta.toLongLong()));
    return SaveResult::saved();
}

} // namespace contracts
