/*
 * Spells numbers by keeping their digits, cutting them into groups of three from the right and
 * joining each group's words with its scale word. AmountInWords and NumberInWords must split off
 * the fraction first, because numberWords drops every other character and would read "12.50" as
 * 1250. A final "una" or "doua" is built in the feminine and changed at the very end, where the
 * requested form asks for it.
 */
#include "store/words.h"

#include <array>

namespace store {

using namespace Qt::Literals::StringLiterals;

namespace {

// Examples the rules below must give (masculine ending):
//   1 unu | 2 doi | 12 doisprezece | 16 saisprezece (sasesprezece in amounts)
//   21 douazecisiunu | 100 unasuta | 200 douasute | 1000 unamii | 1002 unamiidoi
//   2500 douamiicincisute

const std::array<QString, 10>& digitWords() {
    static const std::array<QString, 10> words{u"zero"_s,  u"una"_s,   u"doua"_s, u"trei"_s,
                                               u"patru"_s, u"cinci"_s, u"sase"_s, u"sapte"_s,
                                               u"opt"_s,   u"noua"_s};
    return words;
}

// Decides just the spelling of 16 inside a group; other numbers read alike in both.
enum class Kind { Amount, WholeNumber };

// The character must be '0' to '9', since it indexes the array unchecked; numberWords lets no
// other character through.
QString digitWord(QChar c) {
    return digitWords()[c.unicode() - u'0'];
}

// Words of a group of exactly three digits; empty for "000".
QString groupWords(const QString& g, Kind kind) {
    QString out;
    if (g[0] == u'1')
        out += u"unasuta"_s;
    else if (g[0] != u'0')
        out += digitWord(g[0]) + u"sute"_s;
    const int tens = g[1].unicode() - u'0';
    const int units = g[2].unicode() - u'0';
    // The last two digits are judged together: "015" gives 15 and "cincisprezece", "047" gives
    // "patruzecisisapte", and 0 adds nothing. The test for 16 has to stand before the range 13 to
    // 19, which would otherwise take it.
    const int r = tens * 10 + units;
    if (r >= 1 && r <= 9)
        out += digitWord(g[2]);
    else if (r == 10)
        out += u"zece"_s;
    else if (r == 11)
        out += u"unsprezece"_s;
    else if (r == 12)
        out += u"doisprezece"_s;
    else if (r == 16 && kind == Kind::WholeNumber)
        out += u"saisprezece"_s;
    else if (r >= 13 && r <= 19)
        out += digitWord(g[2]) + u"sprezece"_s;
    else if (r >= 20) {
        out += digitWord(g[1]) + u"zeci"_s;
        if (units != 0)
            out += u"si"_s + digitWord(g[2]);
    }
    return out;
}

QString numberWords(const QString& text, Kind kind, int form) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    // Pads on the left to whole groups, so "2500" becomes "002500". Text without digits stays
    // empty and ends as "zero".
    if (const qsizetype rest = digits.size() % 3; rest != 0)
        digits.prepend(QString(3 - rest, u'0'));
    QString total;
    for (qsizetype at = 0; at < digits.size(); at += 3) {
        QString words = groupWords(digits.mid(at, 3), kind);
        // A group of zeros loses its scale word too; otherwise 1000000 would gain a stray "mii".
        if (words.isEmpty())
            continue;
        // In "002500" the first group has (6 - 0) / 3 = 2 to go and takes "mii"; the last has 1
        // and takes nothing.
        switch ((digits.size() - at) / 3) { // groups still to go, this one included
        case 2:
            words += u"mii"_s;
            break;
        case 3:
            words += u"milioane"_s;
            break;
        case 4:
            words += u"miliarde"_s;
            break;
        default:
            break;
        }
        total += words;
    }
    if (total.isEmpty())
        total = u"zero"_s;
    // Only the end of the whole text changes: "unasutauna" (101) becomes "unasutaunu", while
    // "unamii" (1000) keeps its "una".
    if (total.endsWith(u"una"_s)) {
        if (form == wordform::Masculine || form == wordform::UnuOnly)
            total.back() = u'u';
    } else if (form == wordform::Masculine && total.size() > 3 && total.endsWith(u"doua"_s)) {
        total.chop(4);
        total += u"doi"_s;
    }
    return total;
}

} // namespace

QString AmountInWords(const QString& amount, QChar thousandsSeparator) {
    const QChar decimal = u'.';
    QString text = amount.trimmed();
    // When both separators are ".", removing it would merge lei and bani into one number.
    if (thousandsSeparator != decimal)
        text.remove(thousandsSeparator);
    if (text.isEmpty())
        text = u"0"_s;
    if (text.startsWith(decimal))
        text.prepend(u'0');
    QString whole = text;
    QString fraction = u"0"_s;
    if (const qsizetype dot = text.indexOf(decimal); dot >= 0) {
        whole = text.left(dot);
        // Padding on the right keeps the place value: "12.5" means 50 bani, not 5, and "12.567" is
        // cut to "56".
        fraction = text.mid(dot + 1, 2).leftJustified(2, u'0');
    }
    return numberWords(whole, Kind::Amount, wordform::Masculine) + u" lei si "_s +
           numberWords(fraction, Kind::Amount, wordform::Masculine) + u" bani"_s;
}

QString NumberInWords(const QString& number, int form) {
    QString text = number.trimmed();
    text.remove(u',');
    if (text.isEmpty())
        text = u"0"_s;
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    return numberWords(text.section(u'.', 0, 0), Kind::WholeNumber, form);
}

} // namespace store
