// Amounts and whole numbers in Romanian words.
#include "store/words.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Compares AmountInWords and NumberInWords with whole expected strings from tables of inputs. The
// words of one number are joined without spaces, and an amount gives its lei and its bani as two
// separate numbers. A second argument to AmountInWords names the thousands separator, while the
// one of NumberInWords picks the form of 1 and 2.
TEST(Words, amountInWords) {
    // Decimals are read as two digits, so "1234.5" has 50 bani and "10.01" has 1. An empty whole
    // part, as in ".5", reads as zero. Commas and outer spaces are dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "zero lei si zero bani"},
        {"", "zero lei si zero bani"},
        {"1234.5", "unamiidouasutetreizecisipatru lei si cincizeci bani"},
        {"10.01", "zece lei si unu bani"},
        {"2.999", "doi lei si nouazecisinoua bani"}, // bani cut, never rounded
        {"16", "sasesprezece lei si zero bani"},
        {".5", "zero lei si cincizeci bani"},
        {"1,234.50", "unamiidouasutetreizecisipatru lei si cincizeci bani"},
        {"21.2", "douazecisiunu lei si douazeci bani"},
        {"1002", "unamiidoi lei si zero bani"},
        {"2500.02", "douamiicincisute lei si doi bani"},
        {"1000000", "unamilioane lei si zero bani"},
        {"2000001000.11", "douamiliardeunamii lei si unsprezece bani"},
        {"  312.  ", "treisutedoisprezece lei si zero bani"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(store::AmountInWords(QLatin1String(in)), QLatin1String(out)) << in;
}

TEST(Words, amountInWords_thousandsSeparatorEqualToDecimalIsKept) {
    // Here the separator is also the decimal point. Removing it would turn 12.5 into 125, so it
    // stays.
    EXPECT_EQ(store::AmountInWords(u"12.5"_s, u'.'), u"doisprezece lei si cincizeci bani"_s);
    EXPECT_EQ(store::AmountInWords(u"1 200.5"_s, u' '), u"unamiidouasute lei si cincizeci bani"_s);
}

TEST(Words, numberInWords) {
    struct Case {
        const char* number;
        int form;
        const char* words;
    };
    // The form changes only a final 1 or 2: Masculine gives unu and doi, UnuOnly gives unu and
    // doua, and 0 gives una. Hundreds and thousands keep una and doua in the Masculine form, as in
    // "unasuta" and "douamiicincisute". Decimals are dropped, and 16 is spelled differently from
    // the amounts above.
    const Case cases[] = {
        {"1", store::wordform::Masculine, "unu"},
        {"1", store::wordform::UnuOnly, "unu"},
        {"1", 0, "una"},
        {"2", store::wordform::Masculine, "doi"},
        {"2", store::wordform::UnuOnly, "doua"},
        {"16", store::wordform::Masculine, "saisprezece"},
        {"12", store::wordform::Masculine, "doisprezece"},
        {"21", store::wordform::Masculine, "douazecisiunu"},
        {"100", store::wordform::Masculine, "unasuta"},
        {"200", store::wordform::Masculine, "douasute"},
        {"1000", store::wordform::Masculine, "unamii"},
        {"1002", store::wordform::Masculine, "unamiidoi"},
        {"2500", store::wordform::Masculine, "douamiicincisute"},
        {"60", store::wordform::Masculine, "sasezeci"},
        {"0", store::wordform::Masculine, "zero"},
        {"", store::wordform::Masculine, "zero"},
        {"10.75", store::wordform::Masculine, "zece"},
        {"1,000", store::wordform::Masculine, "unamii"},
        // More than twelve digits: the group above the thousands of millions has no scale word.
        {"1000000000000", store::wordform::Masculine, "unu"},
        {"2001000000000", store::wordform::Masculine, "douaunamiliarde"},
    };
    // The form is in the message because the same number is listed under several forms.
    for (const Case& c : cases)
        EXPECT_EQ(store::NumberInWords(QLatin1String(c.number), c.form), QLatin1String(c.words))
            << c.number << " form " << c.form;
}

} // namespace
