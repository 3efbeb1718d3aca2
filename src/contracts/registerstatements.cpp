/*
 * Builds the SQL of the register as text with ? marks plus the values to bind, and runs none of
 * it. Field lists drive the statements: the same list gives the column names, the marks and the
 * values, which keeps them in step. The edited lists serve inserts and updates, the longer list
 * fields serve the selects.
 */
#include "contracts/registerstatements.h"
#include "store/schema.h"

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

const QString DefaultContractOrder = u"ORDER BY DATACON, NRCON, NRCPER"_s;
const QString DefaultParcelOrder = u"ORDER BY IDPARC"_s;

namespace {

// The contract fields the editor gives, as the register writes them.
const QStringList& editedContractFields() {
    // The list is split at single spaces, so each line but the last must end in one, or two names
    // would fuse. SUPRAFT is absent because it is computed from the parcels.
    static const QStringList fields =
        u"TIPCON NRCON NRCPER DATACON EXPIRA NUME1 CNP1 NUME2 CNP2 "
        "VALOARE TIPPLATA NRINREG NRIPER DATAINREG ADRESA1 LOC1 "
        "JUD1 MAMA TATA CISERIA CINR CIPOL ACTP TELEFON EMAIL OBS"_s.split(u' ');
    return fields;
}

const QStringList& editedParcelFields() {
    static const QStringList fields = u"TARLADEN TARLANR ACT PARCNR PARCDET APARCNR ACULTNR "
                                      "BLOCF NRCAD SUPRAF CATEG CULTURA SUPU VECINN VECINE "
                                      "VECINS VECINV LOCALIT SIRUTA"_s.split(u' ');
    return fields;
}

// Three fields give "?, ?, ?".
QString marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m.append(u"?"_s);
    return m.join(u", "_s);
}

// An empty SIRUTA text stores no code.
QVariant boundValue(const QString& field, const FieldValues& values) {
    // A field missing from the values yields an empty variant, so an update needs all edited
    // fields, not just the changed ones.
    const QVariant v = values.value(field);
    if (field == f::SIRUTA && v.toString().trimmed().isEmpty())
        return QVariant();
    return v;
}

QVariantList valuesOf(const QStringList& fields, const FieldValues& values) {
    // The values follow the order of the field list, as the marks are matched by position.
    QVariantList list;
    for (const QString& f : fields)
        list.append(boundValue(f, values));
    return list;
}

QString assignments(const QStringList& fields) {
    QStringList parts;
    for (const QString& f : fields)
        parts.append(f + u" = ?"_s);
    return parts.join(u", "_s);
}

} // namespace

// These are the edited contract fields plus IDCON, SUPRAFT and FISIER, which the editor does not
// give.
const QStringList& contractListFields() {
    static const QStringList fields =
        u"IDCON TIPCON NRCON NRCPER DATACON NRINREG NRIPER DATAINREG EXPIRA NUME1 CNP1 ADRESA1 "
        "LOC1 JUD1 MAMA TATA CISERIA CINR CIPOL ACTP TELEFON EMAIL NUME2 CNP2 SUPRAFT VALOARE "
        "TIPPLATA OBS FISIER"_s.split(u' ');
    return fields;
}

const QStringList& parcelListFields() {
    static const QStringList fields =
        u"IDCON IDPARC TARLADEN TARLANR PARCNR PARCDET BLOCF CATEG CULTURA SUPRAF SUPU VECINN "
        "VECINE VECINS VECINV APARCNR ACULTNR NRCAD LOCALIT SIRUTA ACT"_s.split(u' ');
    return fields;
}

// Selects the same columns in the same order as the list, so a contract read again fits the loaded
// rows.
QString contractByIdQuery() {
    return u"SELECT "_s + contractListFields().join(u", "_s) + u" FROM Contract WHERE IDCON = ?"_s;
}

QString parcelsOfContractQuery(const QString& order) {
    return u"SELECT "_s + parcelListFields().join(u", "_s) + u" FROM Parcele WHERE IDCON = ?\n"_s +
           order;
}

// A number and its suffix sort together, whichever of the two is asked for. The name becomes part
// of the SQL, as a column cannot be bound, so it must be a column of Contract. The local f does
// not hide the namespace f, because lookup before :: ignores variables.
QString contractOrderFor(const QString& field) {
    const QString f = field.toUpper();
    if (f == f::NRCON || f == f::NRCPER)
        return u"ORDER BY NRCON, NRCPER"_s;
    if (f == f::NRINREG || f == f::NRIPER)
        return u"ORDER BY NRINREG, NRIPER"_s;
    return u"ORDER BY "_s + f;
}

Statement insertContract(qint64 idcon, const FieldValues& values) {
    const QStringList& fields = editedContractFields();
    QVariantList params{idcon};
    params += valuesOf(fields, values);
    // A new contract starts with surface 0; with IDCON and the 26 edited fields this makes 28
    // values for 28 marks.
    params.append(0.0);
    return {u"INSERT INTO Contract (IDCON, "_s + fields.join(u", "_s) +
                u", SUPRAFT) VALUES (?, "_s + marks(fields.size()) + u", ?)"_s,
            params};
}

Statement updateContract(qint64 idcon, const FieldValues& values) {
    const QStringList& fields = editedContractFields();
    QVariantList params = valuesOf(fields, values);
    // The id is bound last because its mark stands in the WHERE clause, after the assignments.
    params.append(idcon);
    return {u"UPDATE Contract SET "_s + assignments(fields) + u" WHERE IDCON = ?"_s, params};
}

Statement insertParcel(qint64 idcon, qint64 idparc, const FieldValues& values) {
    const QStringList& fields = editedParcelFields();
    QVariantList params{idcon, idparc};
    params += valuesOf(fields, values);
    return {u"INSERT INTO Parcele (IDCON, IDPARC, "_s + fields.join(u", "_s) +
                u") VALUES (?, ?, "_s + marks(fields.size()) + u")"_s,
            params};
}

// IDCON is not among the assignments, so an edited parcel stays with its contract.
Statement updateParcel(qint64 idparc, const FieldValues& values) {
    const QStringList& fields = editedParcelFields();
    QVariantList params = valuesOf(fields, values);
    params.append(idparc);
    return {u"UPDATE Parcele SET "_s + assignments(fields) + u" WHERE IDPARC = ?"_s, params};
}

// Surfaces are summed in hundredths and divided back: 1.25 and 2.5 give 125 + 250 = 375, then
// 3.75. Without parcels SUM yields NULL, and so does SUPRAFT. Run it after a parcel is added,
// changed or deleted.
Statement recomputeSurface(qint64 idcon) {
    return {u"UPDATE Contract SET SUPRAFT = (SELECT SUM(100 * SUPRAF) FROM Parcele "
            "WHERE Parcele.IDCON = ?) / 100 WHERE IDCON = ?"_s,
            {idcon, idcon}};
}

// Each statement takes the same IDCON as its single value; running only some of them would leave
// parcels or Plati2 rows without their contract.
QStringList deleteContractStatements() {
    return {u"DELETE FROM Contract WHERE IDCON = ?"_s, u"DELETE FROM Parcele WHERE IDCON = ?"_s,
            u"DELETE FROM Plati2 WHERE IDCON = ?"_s};
}

} // namespace contracts
