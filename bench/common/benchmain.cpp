/*
 * Runs the selected benchmarks and calls the summary only after Shutdown, while the application
 * object still exists; an empty function is skipped.
 */
#include "benchcommon/benchmain.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace bench {

int runBenchmarks(int argc, char** argv, const std::function<void()>& summary) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (summary)
        summary();
    return 0;
}

} // namespace bench
