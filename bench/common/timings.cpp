/*
 * Keeps seconds per iteration by name and divides two of them on request; a repeated name
 * overwrites, so of the library's trial runs with growing iteration counts the last one stays.
 */
#include "benchcommon/timings.h"

namespace bench {

void Timings::record(const benchmark::State& state, const std::string& name, double totalSeconds) {
    m_seconds[name] = totalSeconds / double(state.iterations());
}

std::optional<double> Timings::seconds(const std::string& name) const {
    const auto it = m_seconds.find(name);
    if (it == m_seconds.end())
        return std::nullopt;
    return it->second;
}

std::optional<double> Timings::ratio(const std::string& action, const std::string& baseline) const {
    const auto a = seconds(action), b = seconds(baseline);
    if (!a || !b || *b <= 0)
        return std::nullopt;
    return *a / *b;
}

} // namespace bench
