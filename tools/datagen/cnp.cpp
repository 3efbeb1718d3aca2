#include "datagen/cnp.h"

#include <algorithm>
#include <cstdint>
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

int fiscalControlDigit(std::string_view body) {
    static constexpr int weights[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    const std::size_t offset = 9 - std::min<std::size_t>(body.size(), 9);
    int sum = 0;
    for (std::size_t i = 0; i < body.size() && i < 9; ++i)
        sum += (body[i] - '0') * weights[offset + i];
    return sum * 10 % 11 % 10;
}

std::string makeFiscalCode(std::string_view name) {
    // FNV-1a: the same on every run and every machine, unlike a seeded hash.
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    const std::string body = std::to_string(1000000 + hash % 9000000);
    return body + char('0' + fiscalControlDigit(body));
}

} // namespace datagen
