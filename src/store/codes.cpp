/*
 * Validates typed identifiers by shape first and by check digit or prefix afterwards. Each check
 * works alone and keeps no state. The length and digit tests come before the arithmetic, because
 * the digit helpers index and subtract without checking.
 */
#include "store/codes.h"

#include <QDate>

namespace store {

namespace {

// Accepts only 0 to 9; QChar::isDigit also takes digits of other scripts, for which digitAt would
// give wrong values.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
int digitAt(const QString& s, qsizetype i) {
    return s[i].unicode() - u'0';
}

bool isAddressChar(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || isAsciiDigit(c) || c == u'-' ||
           c == u'.' || c == u'_';
}

} // namespace

bool CheckCnp(const QString& text) {
    static const char key[] = "279146358279";
    if (text.size() != 13)
        return false;
    for (const QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    const int sex = digitAt(text, 0);
    int century = 0;
    if (sex == 1 || sex == 2)
        century = 1900;
    else if (sex == 5 || sex == 6 || sex == 9)
        century = 2000;
    else
        return false;
    // The full year is needed for leap years: 29 February exists in 2000 but not in 1900.
    const int year = century + digitAt(text, 1) * 10 + digitAt(text, 2);
    const int month = digitAt(text, 3) * 10 + digitAt(text, 4);
    const int day = digitAt(text, 5) * 10 + digitAt(text, 6);
    if (!QDate::isValid(year, month, day))
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digitAt(text, i) * (key[i] - '0');
    const int r = sum % 11;
    // A remainder of 10 does not fit in one digit and is written as 1.
    return digitAt(text, 12) == (r == 10 ? 1 : r);
}

bool CheckFiscalCode(const QString& text) {
    static const char key[] = "753217532";
    QString code = text.toUpper();
    code.remove(u' ');
    if (code.size() < 3)
        return false;
    // Drops whatever precedes the first digit. Text without digits becomes empty and fails the
    // length test below.
    qsizetype first = 0;
    while (first < code.size() && !isAsciiDigit(code[first]))
        ++first;
    code = code.mid(first);
    for (const QChar c : code)
        if (!isAsciiDigit(c))
            return false;
    if (code.size() > 10 || code.size() < 3)
        return false;
    // Left zeros line the digits up with the key. "RO 124" becomes 0000000124: 1*3 + 2*2 = 7, 70 %
    // 11 = 4, which matches the last digit.
    code = code.rightJustified(10, u'0');
    int sum = 0;
    for (int j = 0; j < 9; ++j)
        sum += digitAt(code, j) * (key[j] - '0');
    return digitAt(code, 9) == (sum * 10) % 11 % 10;
}

bool CheckEmailAddress(const QString& text) {
    const qsizetype at = text.indexOf(u'@'); // 0-based: at + 1 is the position counted from 1
    if (at < 0)
        return false;
    const qsizetype length = text.size();
    if (at + 1 < 4 || at + 1 > length - 5)
        return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (domain.size() < 5)
        return false;
    // A second "@" ends up in the domain and is refused here.
    for (const QChar c : local + domain)
        if (!isAddressChar(c))
            return false;
    const qsizetype dot = domain.indexOf(u'.');
    if (dot < 0)
        return false;
    // Counts everything after the first dot, so "x.yy.ro" gives 5 and is refused.
    const qsizetype afterDot = domain.size() - (dot + 1);
    return afterDot == 2 || afterDot == 3;
}

bool CheckPhoneNumber(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (isAsciiDigit(c))
            digits += c;
    // Separators do not matter, but a country code does: "+40 722 123 456" has 11 digits and
    // fails.
    if (digits.size() != 10)
        return false;
    const QString prefix = digits.left(2);
    return prefix == u"07" || prefix == u"03" || prefix == u"02" || prefix == u"01";
}

} // namespace store
