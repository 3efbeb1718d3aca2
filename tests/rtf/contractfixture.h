/*
 * Builds result sets in memory, so the document code can be tested without a database. One
 * function gives a single contract and the other as many parcels as asked for, all belonging to
 * that contract through IDCON 17. Columns are matched by position, so names and values must stay
 * in step in both. The expected texts in the tests come from these values, for example 12/A or the
 * file name C17.rtf, so a change here has to be followed there.
 */
#pragma once
// Rows as the register hands them to the documents: a contract with the fields of the register's
// contract query, in its order, and parcels with the fields of its parcel query.

#include "sql/resultset.h"

#include <QDate>

namespace rtftest {

// Each call returns a fresh set, so a test can overwrite a cell without affecting another. The
// values include awkward cases on purpose of the checks: braces in a name, letters outside
// Latin-1, a number with a suffix and one without, and empty fields.
inline store::ResultSet contractRow() {
    using K = store::ColumnKind;
    store::ResultSet rs;
    // Name and value stand side by side so that they cannot drift apart when a field is added.
    const std::pair<const char*, QVariant> fields[] = {
        {"IDCON", qint64(17)},
        {"TIPCON", QStringLiteral("ARENDA")},
        {"NRCON", 12.0},
        {"NRCPER", QStringLiteral("A")},
        {"DATACON", QDate(2010, 3, 1)},
        {"NRINREG", 345.0},
        {"NRIPER", QString()},
        {"DATAINREG", QDate(2010, 3, 5)},
        {"EXPIRA", QDate(2015, 2, 28)},
        {"NUME1", QStringLiteral("POPESCU {MARIA}")},
        {"CNP1", QStringLiteral("2650315123454")},
        {"ADRESA1", QString()},
        {"LOC1", QStringLiteral("Vladeni")},
        {"JUD1", QStringLiteral("Iasi")},
        {"MAMA", QString::fromUtf8("Elena \xc8\x98tef\xc4\x83nescu")},
        {"TATA", QStringLiteral("Ion")},
        {"CISERIA", QStringLiteral("MX")},
        {"CINR", QStringLiteral("123456")},
        {"CIPOL", QStringLiteral("SPCLEP Iasi")},
        {"ACTP", QStringLiteral("TP 1234/1995")},
        {"TELEFON", QStringLiteral("0744123456")},
        {"EMAIL", QString()},
        {"NUME2", QStringLiteral("SC AGRO VLADENI SRL")},
        {"CNP2", QStringLiteral("RO1234567")},
        {"SUPRAFT", 3.75},
        {"VALOARE", 500.0},
        {"TIPPLATA", QStringLiteral("KG/HA")},
        {"OBS", QString()},
        {"FISIER", QString()},
    };
    QVariantList row;
    for (const auto& [name, value] : fields) {
        rs.names.append(QString::fromLatin1(name));
        // The kind follows from the C++ type of the value: 12.0 becomes Real, qint64(17) Integer,
        // and an empty string is still Text. A plain int would fall through to Text, so whole
        // numbers must be written as qint64.
        rs.kinds.append(value.typeId() == QMetaType::QDate      ? K::Date
                        : value.typeId() == QMetaType::Double   ? K::Real
                        : value.typeId() == QMetaType::LongLong ? K::Integer
                                                                : K::Text);
        row.append(value);
    }
    rs.rows.append(row);
    return rs;
}

// Parcel query fields, in the register's order.
inline store::ResultSet parcelRows(int count) {
    // The column kinds are left empty here, unlike in the contract row.
    store::ResultSet rs;
    rs.names = {QStringLiteral("IDCON"),   QStringLiteral("IDPARC"),  QStringLiteral("TARLADEN"),
                QStringLiteral("TARLANR"), QStringLiteral("PARCNR"),  QStringLiteral("PARCDET"),
                QStringLiteral("BLOCF"),   QStringLiteral("CATEG"),   QStringLiteral("CULTURA"),
                QStringLiteral("SUPRAF"),  QStringLiteral("SUPU"),    QStringLiteral("VECINN"),
                QStringLiteral("VECINE"),  QStringLiteral("VECINS"),  QStringLiteral("VECINV"),
                QStringLiteral("APARCNR"), QStringLiteral("ACULTNR"), QStringLiteral("NRCAD"),
                QStringLiteral("LOCALIT"), QStringLiteral("SIRUTA"),  QStringLiteral("ACT")};
    // Counts from 1 so that the values match the numbers in the placeholders: row 3 has T3 and
    // parcel number 13. A count of zero gives the columns with no rows.
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        // Values in the order of the names above. Only the second row has a PARCDET, so one set
        // covers parcels with and without details; APARCNR is null in each row to show how an
        // empty field is handled.
        rs.rows.append(QVariantList{qint64(17),
                                    qint64(100 + i),
                                    QStringLiteral("La Lunca"),
                                    QStringLiteral("T") + n,
                                    qint64(10 + i),
                                    i == 2 ? QStringLiteral("B") : QString(),
                                    qint64(4021),
                                    QStringLiteral("arabil"),
                                    QStringLiteral("grau"),
                                    1.25,
                                    1.25,
                                    QStringLiteral("Ionescu ") + n,
                                    QStringLiteral("drum"),
                                    QStringLiteral("canal"),
                                    QStringLiteral("Pop"),
                                    QVariant(),
                                    QString(),
                                    QStringLiteral("6078") + n,
                                    QStringLiteral("Vladeni"),
                                    qint64(99863),
                                    QStringLiteral("TP 77/") + n});
    }
    return rs;
}

} // namespace rtftest
