#pragma once
// Numbers in Romanian words, run together without blanks, as the printed documents state them:
// lei amounts ("cincizeci lei si zero bani") and whole numbers (a contract's years).

#include <QChar>
#include <QString>

namespace store {

// Ending of NumberInWords: masculine turns a final "una" into "unu" and a final "doua" into
// "doi"; UnuOnly makes only the first change; any other value leaves the words as built.
namespace wordform {
inline constexpr int Masculine = 1;
inline constexpr int UnuOnly = 3;
} // namespace wordform

// "1234.5" -> "unamiidouasutetreizecisipatru lei si cincizeci bani". The decimal separator is
// "."; the thousands separator (the program's fixed number format writes ",") is dropped; bani
// are cut to two digits, never rounded. Characters other than digits are ignored.
QString AmountInWords(const QString& amount, QChar thousandsSeparator = u',');

// Words of the integer part of `number` ("," dropped, "." ends it) with the ending `form`.
QString NumberInWords(const QString& number, int form);

} // namespace store
