/*
 * Builds a 13-digit personal code: makeCnp prints twelve digits at fixed widths, then appends the
 * control digit computed over them.
 */
#include "datagen/cnp.h"

#include <cstdio>

namespace datagen {

int cnpControlDigit(std::string_view first12) {
    static constexpr int weights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    int sum = 0;
    for (std::size_t i = 0; i < 12 && i < first12.size(); ++i)
        sum += (first12[i] - '0') * weights[i];
    const int r = sum % 11;
    return r == 10 ? 1 : r;
}

std::string makeCnp(int year, int month, int day, bool male, int county, int serial) {
    // A year before 2000 gives 1 or 2, a later one 5 or 6: a woman born in 2003 starts with 6.
    const int sex = year < 2000 ? (male ? 1 : 2) : (male ? 5 : 6);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d%02d%02d%02d%02d%03d", sex, year % 100, month, day, county,
                  serial % 1000);
    std::string s(buf);
    return s + char('0' + cnpControlDigit(s));
}

} // namespace datagen
