/*
 * Stores the times under the chosen key, then lets the console reporter print the same runs.
 */
#include "benchcommon/timesreporter.h"

namespace bench {

void TimesReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& r : runs) {
        if (r.error_occurred)
            continue;
        // Repetitions overwrite one another until the mean, reported after them, replaces them;
        // under the function key, runs differing only in arguments share one entry.
        const bool single = r.run_type == Run::RT_Iteration && r.iterations > 0;
        const bool mean = r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean";
        if (single || mean)
            times[m_key == Key::Function ? r.run_name.function_name : r.benchmark_name()] = {
                r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
}

TimesReporter::Times TimesReporter::at(const std::string& name) const {
    const auto it = times.find(name);
    return it == times.end() ? Times{} : it->second;
}

} // namespace bench
