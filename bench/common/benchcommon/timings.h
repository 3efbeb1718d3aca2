// Seconds per iteration of each measured action, kept by name so that main() can print them as
// ratios against a baseline measured in the same run. It measures nothing by itself beyond the
// clocks below and asserts nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <string>

namespace bench {

class Timings {
public:
    // Stores total / the state's iteration count under name.
    void record(const benchmark::State& state, const std::string& name, double totalSeconds);
    std::optional<double> seconds(const std::string& name) const;
    // seconds(action) / seconds(baseline), when both were measured and the baseline is not zero.
    std::optional<double> ratio(const std::string& action, const std::string& baseline) const;

private:
    std::map<std::string, double> m_seconds;
};

// CPU time of the whole process since construction.
struct CpuClock {
    std::clock_t start = std::clock();
    double elapsed() const { return double(std::clock() - start) / CLOCKS_PER_SEC; }
};

// Wall time since construction.
struct WallClock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

} // namespace bench
