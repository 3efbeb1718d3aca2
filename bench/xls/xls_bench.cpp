// Filling the 20-column list model (model20.xls, made by xlwt_peer.py) with 50,000 records the
// way the report engines do: one insertRowCopies for all records (or one per record), a write per
// cell, the marker row deleted, the workbook saved. The peer is python3-xlwt writing the same cells
// with the same formats from scratch. Prints the ratio at the end.
//   build-x/bench/xls/xls_bench

#include "xls/workbook.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

constexpr int kRecords = 50000;
constexpr int kColumns = 20;
constexpr int kMarkerRow = 3;

const std::filesystem::path& workDir() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("xls-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::filesystem::path source(const char* name) {
    return std::filesystem::path(BENCH_SOURCE_DIR) / name;
}

// oneCall: one insertRowCopies for every record; otherwise one copy per record inserted at the
// marker row just before filling it (the way a list engine that never looks ahead fills).
void fillModel(const std::filesystem::path& model, const std::filesystem::path& out, bool oneCall) {
    auto book = xls::Workbook::open(model);
    xls::Sheet& s = book->sheet(1);
    if (oneCall)
        s.insertRowCopies(kMarkerRow, kMarkerRow, kMarkerRow, kRecords);
    for (int i = 0; i < kRecords; ++i) {
        const int r = kMarkerRow + i;
        if (!oneCall)
            s.insertRowCopies(r, r, r, 1);
        s.setNumber(r, 1, i + 1);
        s.setText(r, 2, "Proprietar " + std::to_string(i));
        for (int c = 3; c <= kColumns; ++c)
            s.setNumber(r, c, (i * (c - 1)) % 1000 + 0.5);
        s.setEmpty(r, kColumns + 1);
    }
    s.deleteRows(kMarkerRow + kRecords, 1);
    book->save(out);
}

void BM_FillModel(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        auto out = workDir() / ("ours" + std::to_string(n++) + ".xls");
        fillModel(source("model20.xls"), out, state.range(0) != 0);
        state.PauseTiming();
        std::filesystem::remove(out);
        state.ResumeTiming();
    }
    state.counters["cells/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kRecords * kColumns, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillModel)
    ->ArgName("oneCall")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_XlwtPeer(benchmark::State& state) {
    const std::string command = "/usr/bin/python3 '" + source("xlwt_peer.py").string() +
                                "' fill '" + (workDir() / "peer.xls").string() + "' " +
                                std::to_string(kRecords);
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("python3-xlwt is not available");
            break;
        }
    }
}
BENCHMARK(BM_XlwtPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double peer = 0;
    for (const auto& [name, t] : reporter.times)
        if (name.rfind("BM_XlwtPeer", 0) == 0)
            peer = t;
    for (const auto& [name, t] : reporter.times)
        if (name.rfind("BM_FillModel", 0) == 0 && peer > 0)
            std::printf("%s: fill %d x %d and save, ours / python3-xlwt = %.3f\n", name.c_str(),
                        kRecords, kColumns, t / peer);
    std::filesystem::remove_all(workDir());
    benchmark::Shutdown();
    return 0;
}
