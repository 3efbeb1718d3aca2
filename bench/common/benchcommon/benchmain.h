// The body of a benchmark program's main(): a QCoreApplication for the Qt pieces under test, the
// benchmarks the command line selects, then the program's own summary (ratios) while Qt is still
// up. It adds no benchmarks and no checks of its own.
#pragma once

#include <functional>

namespace bench {

int runBenchmarks(int argc, char** argv, const std::function<void()>& summary = {});

} // namespace bench
