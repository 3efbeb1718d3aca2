#include "admin/companion.h"

#include "admin/language.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <unistd.h>

namespace admin {

namespace {

constexpr const char* CompanionName = "terragest-admin-commands";

} // namespace

int runCompanion(char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::cerr << "terragest-admin: "
                  << say("cannot find its own program file: ",
                         "nu isi gaseste propriul fisier de program: ")
                  << ec.message() << '\n';
        return 1;
    }
    const std::filesystem::path folder = self.parent_path();
    const std::filesystem::path candidates[] = {
        folder / CompanionName,
        (folder / TERRAGEST_COMPANION_FOLDER / CompanionName).lexically_normal(),
    };
    for (const auto& path : candidates) {
        if (::access(path.c_str(), X_OK) != 0)
            continue;
        ::execv(path.c_str(), argv);
        // execv returns only on failure
        std::cerr << "terragest-admin: " << say("cannot start ", "nu pot porni ") << path.string()
                  << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    std::cerr << "terragest-admin: " << CompanionName
              << say(" is missing (looked in ", " lipseste (cautat in ")
              << candidates[0].parent_path().string() << say(" and ", " si ")
              << candidates[1].parent_path().string() << ")\n";
    return 1;
}

} // namespace admin
