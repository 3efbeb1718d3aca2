#pragma once
// What the suites' helpers take from POSIX, for their Windows build: a fresh temporary folder
// (mkdtemp) and the local time (localtime_r). Other processes of a test are started with
// tests/testkit/childprocess.h on both systems.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <string>

inline char* mkdtemp(char* pattern) {
    const std::size_t n = std::strlen(pattern);
    if (n < 6 || std::strcmp(pattern + n - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        for (std::size_t i = n - 6; i < n; ++i)
            pattern[i] = digits[std::rand() % 36];
        if (_mkdir(pattern) == 0)
            return pattern;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

#include <ctime>
inline std::tm* localtime_r(const std::time_t* t, std::tm* out) {
    return localtime_s(out, t) == 0 ? out : nullptr;
}
