#include "contracts/parcelchecks.h"

#include "contracts/rowsmodel.h"
#include "store/text.h"

namespace contracts {

using namespace Qt::Literals::StringLiterals;

const QStringList& ParcelChecks::categories() {
    static const QStringList list{u"Teren arabil"_s,
                                  u"Pasuni naturale"_s,
                                  u"Fanete naturale"_s,
                                  u"Vii, pepiniere viticole si hameisti"_s,
                                  u"Teren cu vii abandonate"_s,
                                  u"Livezi, pepiniere, arbusti fructiferi"_s,
                                  u"Paduri"_s,
                                  u"Drumuri si cai ferate"_s,
                                  u"Constructii"_s,
                                  u"Terenuri degradate si neproductive"_s,
                                  u"Ape si balti"_s};
    return list;
}

SaveResult ParcelChecks::save(FieldValues& v, const QString& id, const QDate& contractDate,
                              const QDate& expiryDate) {
    for (const char* f : {"BLOCF", "APARCNR"})
        v.insert(QLatin1String(f), normalisedNumber(v.value(QLatin1String(f)).toString(), 0));
    v.insert(u"SUPU"_s, normalisedNumber(v.value(u"SUPU"_s).toString(), 4));
    for (const char* f : {"NRCAD", "ACT", "TARLANR", "TARLADEN", "ACULTNR", "LOCALIT", "SIRUTA",
                          "VECINN", "VECINE", "VECINS", "VECINV"})
        v.insert(QLatin1String(f), store::CleanText(v.value(QLatin1String(f)).toString()));

    const double surface = v.value(u"SUPRAF"_s).toString().trimmed().toDouble();
    if (surface == 0)
        return SaveResult::refused(u"Supraf"_s, u"Mai trebuie o valoare aici!"_s);
    if (v.value(u"PARCNR"_s).toString().trimmed().toLongLong() <= 0 &&
        !platform::askYesNo(m_ui, u"Adaugare parcela"_s,
                            u"Nu ati scris numarul parcelei!\nContinuam asa?"_s,
                            platform::MessageKind::Warning))
        return SaveResult::declined();
    const qint64 parcnr = v.value(u"PARCNR"_s).toString().trimmed().toLongLong();
    v.insert(u"PARCNR"_s, parcnr);
    v.insert(u"PARCDET"_s, store::CleanText(v.value(u"PARCDET"_s).toString()));

    const store::ResultSet other = m_db.query(
        u"SELECT P.IDPARC, P.SUPRAF, C.NRCON, C.NRCPER, C.DATACON, C.NUME1 FROM Parcele P "
        "JOIN Contract C ON P.IDCON = C.IDCON WHERE P.IDPARC <> ? AND C.DATACON < ? "
        "AND C.EXPIRA > ? AND P.TARLANR = ? AND P.PARCNR = ? AND P.TARLADEN = ? "
        "AND P.PARCDET = ?"_s,
        {id.toLongLong(), expiryDate, contractDate, text(v, "TARLANR"_L1), parcnr,
         text(v, "TARLADEN"_L1), text(v, "PARCDET"_L1)});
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

    v.insert(u"SUPRAF"_s, surface);
    v.insert(u"SUPU"_s, v.value(u"SUPU"_s).toString().toDouble());
    v.insert(u"BLOCF"_s, v.value(u"BLOCF"_s).toString().toLongLong());
    v.insert(u"APARCNR"_s, v.value(u"APARCNR"_s).toString().toLongLong());
    const QString siruta = text(v, "SIRUTA"_L1);
    v.insert(u"SIRUTA"_s, siruta.isEmpty() ? QVariant() : QVariant(siruta.toLongLong()));
    return SaveResult::saved();
}

} // namespace contracts
