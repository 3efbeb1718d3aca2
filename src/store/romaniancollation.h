#pragma once
// The Romanian alphabetical order of names, as every list a person reads shows them: A, Ă, Â, B,
// ... I, Î, ... S, Ş, T, Ţ, U, ... Z, letter case aside, the comma-below letters as their
// cedilla twins, other accented letters as their base letter; blanks, digits and signs before
// the letters (by code), every other character after them (by code). Names equal in these
// weights are equal here: callers that need one fixed order break the tie themselves.

#include <QString>

namespace store {

// The weight of one UTF-16 unit in that order.
char16_t RomanianWeight(QChar c);

// Negative, zero or positive as `a` comes before, with or after `b`.
int CompareRomanian(QStringView a, QStringView b);

// CompareRomanian, then the texts by code, so that a sort is the same in every run.
inline bool RomanianLess(QStringView a, QStringView b) {
    const int byName = CompareRomanian(a, b);
    return byName != 0 ? byName < 0 : a.compare(b) < 0;
}

} // namespace store
