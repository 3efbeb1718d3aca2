/*
 * Finds the companion program relative to the running executable and hands the command line over
 * to it. runCompanion() asks ownProgram() for the executable's path, tries two folders with
 * isProgram() and passes the first hit to start(). The platform halves differ in how control comes
 * back: on Windows start() waits and returns the child's exit code, elsewhere the process is
 * replaced and start() returns only on failure.
 */
#include "admin/companion.h"

#include "admin/language.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace admin {

namespace {

#ifdef _WIN32
constexpr const char* CompanionName = "terragest-admin-commands.exe";

std::filesystem::path ownProgram(std::error_code& ec) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0) {
            ec = std::error_code(int(GetLastError()), std::system_category());
            return {};
        }
        // A path that does not fit is cut and the buffer's full size returned, so only a smaller n
        // is a complete path. Otherwise the buffer doubles, from 260 to 520 characters and on, and
        // the call is repeated.
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool isProgram(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Starts the companion with this process's own command line (the first word names this program,
// which the companion ignores), shares the console and its streams, and returns its exit code.
int start(const std::filesystem::path& path, char**) {
    // A copy is needed because CreateProcessW may write into the command line it is given.
    std::wstring commandLine = GetCommandLineW();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        std::cerr << "terragest-admin: " << say("cannot start ", "nu pot porni ") << path.string()
                  << ": " << std::system_category().message(int(GetLastError())) << '\n';
        return 1;
    }
    // The thread handle is not used; the process handle must stay open until the exit code is
    // read.
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    // Remains 1, a failure, if the exit code cannot be obtained.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return int(code);
}
#else
constexpr const char* CompanionName = "terragest-admin-commands";

std::filesystem::path ownProgram(std::error_code& ec) {
    // On Linux this link leads to the running executable, whatever argv[0] or the current folder
    // is.
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

bool isProgram(const std::filesystem::path& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

// Replaces this process by the companion.
int start(const std::filesystem::path& path, char** argv) {
    ::execv(path.c_str(), argv);
    // execv returns only on failure
    std::cerr << "terragest-admin: " << say("cannot start ", "nu pot porni ") << path.string()
              << ": " << std::strerror(errno) << '\n';
    return 1;
}
#endif

} // namespace

int runCompanion(char** argv) {
    std::error_code ec;
    const std::filesystem::path self = ownProgram(ec);
    if (ec) {
        std::cerr << "terragest-admin: "
                  << say("cannot find its own program file: ",
                         "nu isi gaseste propriul fisier de program: ")
                  << ec.message() << '\n';
        return 1;
    }
    const std::filesystem::path folder = self.parent_path();
    // The executable's own folder comes first, so a companion beside it wins over one in the
    // configured folder. Normalizing folds any ".." away, which also keeps the path in the
    // messages short.
    const std::filesystem::path candidates[] = {
        folder / CompanionName,
        (folder / TERRAGEST_COMPANION_FOLDER / CompanionName).lexically_normal(),
    };
    for (const auto& path : candidates) {
        // The first hit is final: if it cannot be started, the second folder is not tried.
        if (isProgram(path))
            return start(path, argv);
    }
    std::cerr << "terragest-admin: " << std::filesystem::path(CompanionName).stem().string()
              << say(" is missing (looked in ", " lipseste (cautat in ")
              << candidates[0].parent_path().string() << say(" and ", " si ")
              << candidates[1].parent_path().string() << ")\n";
    return 1;
}

} // namespace admin
