#pragma once
// Names that byte order puts wrong (letters with a breve, circumflex or mark below come after
// their base letter in Romanian, not after Z), and the same names in Romanian order, for the
// tests of every list a person reads.

#include <QStringList>

namespace testkit {

inline const QStringList RomanianNames{QStringLiteral("\u0162\u0102RAN ION"),
                                       QStringLiteral("VASILE ANA"),
                                       QStringLiteral("\u00CENSUR\u0102\u0162EI M"),
                                       QStringLiteral("ANA"),
                                       QStringLiteral("\u0102LDEA"),
                                       QStringLiteral("SANDU"),
                                       QStringLiteral("\u015ETEFAN"),
                                       QStringLiteral("TUDOR"),
                                       QStringLiteral("IONESCU")};

inline const QStringList InRomanianOrder{
    QStringLiteral("ANA"),       QStringLiteral("\u0102LDEA"),
    QStringLiteral("IONESCU"),   QStringLiteral("\u00CENSUR\u0102\u0162EI M"),
    QStringLiteral("SANDU"),     QStringLiteral("\u015ETEFAN"),
    QStringLiteral("TUDOR"),     QStringLiteral("\u0162\u0102RAN ION"),
    QStringLiteral("VASILE ANA")};

} // namespace testkit
