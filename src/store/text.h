#pragma once
// Text helpers shared by every editor and filter: the normal form of typed text, the joining of
// filter conditions, repeated replacement and the rounding of lei amounts.

#include <QString>

namespace store {

// Trimmed, every run of blanks reduced to one blank, every double quote removed.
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
