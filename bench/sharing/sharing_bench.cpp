// The check an installation makes before it writes to a shared folder: joining the presence file
// (a lock attempt and a read per slot, one heartbeat written), with other installations holding
// slots, against opening one table for writing, which every writing statement does already.
// Prints the ratio at the end; the join is paid once per start, never per statement.
//   build-x/bench/sharing/sharing_bench
#include "benchcommon/timesreporter.h"
#include "dbf/presence.h"
#include "dbf/table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        const auto d = std::filesystem::temp_directory_path() /
                       ("sharing-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        dbf::Table::create((d / "Contract.DBF").string(),
                           {{"IDCON", dbf::FieldType::Numeric, 10, 0},
                            {"NUME1", dbf::FieldType::Character, 40, 0}});
        return d;
    }();
    return dir;
}

// Installations already working in the folder, each beating in its own slot.
std::vector<std::unique_ptr<dbf::Presence>>& others() {
    static std::vector<std::unique_ptr<dbf::Presence>> held = [] {
        std::vector<std::unique_ptr<dbf::Presence>> v;
        for (int i = 0; i < 8; ++i) {
            v.push_back(std::make_unique<dbf::Presence>((folder() / "PREZENTA.LCK").string(),
                                                        "PC-" + std::to_string(i)));
        }
        return v;
    }();
    return held;
}

void BM_JoinPresence(benchmark::State& state) {
    others();
    for (auto _ : state) {
        const dbf::Presence p((folder() / "PREZENTA.LCK").string(), "PC-BENCH");
        benchmark::DoNotOptimize(p.locksReachOthers());
    }
}
BENCHMARK(BM_JoinPresence)->Unit(benchmark::kMicrosecond);

void BM_OpenTableForWriting(benchmark::State& state) {
    for (auto _ : state) {
        dbf::Table t((folder() / "Contract.DBF").string(), dbf::OpenMode::ReadWrite);
        benchmark::DoNotOptimize(t.recordLength());
    }
}
BENCHMARK(BM_OpenTableForWriting)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bench::TimesReporter::Times base = reporter.times["BM_OpenTableForWriting"];
    if (base.real > 0 && base.cpu > 0 && reporter.times.count("BM_JoinPresence") != 0) {
        const bench::TimesReporter::Times t = reporter.times["BM_JoinPresence"];
        std::printf("BM_JoinPresence / BM_OpenTableForWriting: %.2fx real time, %.2fx CPU time\n",
                    t.real / base.real, t.cpu / base.cpu);
    }
    others().clear();
    std::filesystem::remove_all(folder());
    benchmark::Shutdown();
    return 0;
}
