// Names in the order a Romanian reader expects, whatever their case, marks and code points.
#include "store/romaniancollation.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

TEST(RomanianCollation, NamesSortInTheRomanianAlphabet) {
    // Byte order would put ȚĂRAN after VASILE, ÎNSURĂȚEI and ŞTEFAN after every plain letter,
    // and PĂTRAŞCU after POPESCU.
    QStringList names{u"VASILE ION"_s,
                      u"\u021A\u0102RAN ANA"_s,
                      u"\u00CENSUR\u0102\u021AEI"_s,
                      u"ILIE"_s,
                      u"PUIU"_s,
                      u"P\u0102TRA\u015ECU"_s,
                      u"POPESCU"_s,
                      u"\u015ETEFAN"_s,
                      u"SAVA"_s,
                      u"TOMA"_s,
                      u"ana"_s,
                      u"\u00C2RSENIE"_s,
                      u"ABABEI"_s,
                      u"1 MAI"_s};
    std::sort(names.begin(), names.end(), store::RomanianLess);
    const QStringList expected{u"1 MAI"_s,
                               u"ABABEI"_s,
                               u"ana"_s,
                               u"\u00C2RSENIE"_s,
                               u"ILIE"_s,
                               u"\u00CENSUR\u0102\u021AEI"_s,
                               u"P\u0102TRA\u015ECU"_s,
                               u"POPESCU"_s,
                               u"PUIU"_s,
                               u"SAVA"_s,
                               u"\u015ETEFAN"_s,
                               u"TOMA"_s,
                               u"\u021A\u0102RAN ANA"_s,
                               u"VASILE ION"_s};
    EXPECT_EQ(names, expected);
}

TEST(RomanianCollation, CaseAndTheTwoFormsOfTheMarkedLettersCompareEqual) {
    struct Case {
        QString a, b;
        int sign;
    };
    const Case cases[] = {
        {u"\u0219tefan"_s, u"\u015ETEFAN"_s, 0}, // comma-below and cedilla, either case
        {u"\u021Aara"_s, u"\u0163ARA"_s, 0},
        {u"popa"_s, u"POPA"_s, 0},
        {u"POP"_s, u"POPA"_s, -1},        // a prefix first
        {u"\u00C9LENA"_s, u"ELENA"_s, 0}, // other accents as their base letter
        {u"A"_s, u"\u0102"_s, -1},
        {u"\u0102"_s, u"\u00C2"_s, -1},
        {u"\u00C2"_s, u"B"_s, -1},
        {u"I"_s, u"\u00CE"_s, -1},
        {u"\u00CE"_s, u"J"_s, -1},
        {u"Z"_s, u"\u00DF"_s, -1}, // a letter outside the alphabet after it
    };
    for (const Case& c : cases) {
        const int r = store::CompareRomanian(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.toStdString() << " / " << c.b.toStdString();
        EXPECT_EQ(-store::CompareRomanian(c.b, c.a) > 0, c.sign > 0) << c.a.toStdString();
    }
    // Equal names still get one fixed order for a stable sort.
    EXPECT_NE(store::RomanianLess(u"popa"_s, u"POPA"_s), store::RomanianLess(u"POPA"_s, u"popa"_s));
}

} // namespace
