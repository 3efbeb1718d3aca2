// A peer program started to its end, as a script starts it, with its wall time and the CPU time
// the kernel charged to it (user + system, from wait4). It reads nothing of the child's output:
// stdout goes to the given file (or /dev/null), stderr to /dev/null.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Child {
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds
    int status = -1; // exit code; -1 when it did not start or did not exit normally
};

// words[0] is the program's path; stdout is truncated into `output`.
Child spawnAndWait(const std::vector<std::string>& words, const std::string& output = "/dev/null");

} // namespace bench
