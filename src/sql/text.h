#pragma once
// Text helpers shared by every editor and filter: the normal form of typed text, the joining of
// filter conditions, repeated replacement and the rounding of lei amounts.

#include <QString>
#include <QVariantList>

namespace store {

// The one form of the Romanian letters with a mark below. The Romanian keyboard types the
// comma-below letters U+0218..U+021B, the tables' code page holds only the cedilla letters
// U+015E, U+015F, U+0162, U+0163: text that enters the program (typed, bound to a statement,
// compared as a search key, remembered in the settings) takes the cedilla form, so that what is
// typed and what is stored compare equal.
QString CedillaLetters(const QString& text);
// The texts among `values` in that form; other values stay as they are.
QVariantList CedillaLetters(const QVariantList& values);

// Trimmed, every run of blanks reduced to one blank, every double quote removed, the letters
// in their cedilla form.
QString CleanText(const QString& text);

// The trimmed condition text with " AND " put between the parentheses of every ")(":
// "(A=1)(B=2)" gives "(A=1) AND (B=2)". Conditions are built by the program, never typed.
QString JoinConditions(const QString& conditions);

// Replaces the first occurrence of `searched` again and again until there is none, so that
// "aaa" with "aa" -> "a" gives "a". An empty `searched` leaves the text as it is; a replacement
// holding `searched` (which would never end) is replaced in a single pass instead.
QString ReplaceAll(const QString& text, const QString& searched, const QString& replacement);

// Rounds half up to a whole number: 2.5 gives 3, 2.49 gives 2, -2.5 gives -2.
double RoundHalfUp(double x);

} // namespace store
