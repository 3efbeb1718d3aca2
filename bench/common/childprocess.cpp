/*
 * Runs one program to its end: posix_spawn starts it with its output redirected by file actions,
 * and wait4 reaps it, handing over the exit status and the resource usage of that one child
 * together.
 */
#include "benchcommon/childprocess.h"

#include <chrono>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace bench {

Child spawnAndWait(const std::vector<std::string>& words, const std::string& output) {
    std::vector<char*> argv;
    // The pointers borrow from words, which outlives the call, and the list must end with a null
    // pointer.
    for (const auto& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child c;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so words[0] has to be a path. When it fails, status stays
    // -1 and cpu 0.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        rusage usage{};
        int status = 0;
        if (wait4(pid, &status, 0, &usage) == pid) {
            c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            c.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
    }
    c.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

} // namespace bench
