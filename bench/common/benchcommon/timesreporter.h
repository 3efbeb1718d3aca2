// The console reporter, also keeping each benchmark's adjusted real and CPU time by name for the
// ratios a program prints after its run: one timed run, or the mean when runs are repeated. Runs
// that failed are left out. It changes nothing in what the console shows.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class TimesReporter : public benchmark::ConsoleReporter {
public:
    // By the benchmark's function name ("BM_Scan"), or by its full name with the arguments
    // ("BM_Scan/5000/real_time").
    enum class Key { Function, FullName };
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    explicit TimesReporter(Key key = Key::Function)
        : m_key(key) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    // The times of name, zero when it did not run.
    Times at(const std::string& name) const;

    std::map<std::string, Times> times;

private:
    Key m_key;
};

} // namespace bench
