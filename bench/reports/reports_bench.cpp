// Report benchmarks: each report made whole (statement, model filled, workbook written) beside
// its statements alone, over generated folders of 5,000 and 20,000 contracts with three parcels
// each. The ratios to the statements and between the two sizes are printed at the end; nothing
// is asserted.
#include "datagen/generator.h"
#include "filterconditions_bench.h"
#include "platform/scriptedinteraction.h"
#include "reports/apiatable.h"
#include "reports/filteredlist.h"
#include "reports/statisticsreturn.h"
#include "reports/texportxlsmodel.h"
#include "reports/texpxlsole.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// Measures three reports and, for each, the statements behind it, at two data sizes. A benchmark
// function fetches its generated data from folder and hands its work to timed, which loops over it
// and passes the totals to record. That stores seconds per run in g_seconds and g_cpu under the
// report's name and size, and main divides these entries by one another when the benchmarks are
// done. The statement side must use the same conditions, dates and year as the report side, or the
// ratio would compare different work.
const QDate Today(2025, 6, 1);
constexpr int Year = 2024;

// Generated data with one database that the benchmarks of this size share. The pointer is declared
// after dir, so it is destroyed first and the database closes before the directory is deleted. It
// is a pointer because the database is opened only once the data has been generated.
struct Folder {
    QTemporaryDir dir;
    store::Environment env;
    std::unique_ptr<store::Database> db;
    explicit Folder(int contracts) {
        env.dataFolder = env.localDataFolder = dir.filePath(u"Data"_s);
        env.programFolder = env.tempFolder = env.windowsFolder = dir.path();
        QDir().mkpath(env.dataFolder);
        datagen::Options o;
        o.contracts = contracts;
        o.parcelsPerContract = 3;
        datagen::generate(env.dataFolder, o);
        db = std::make_unique<store::Database>(env.dataFolder);
    }
    // Deletes what the previous run left under this name, so a report is written to a new file and
    // not over an old one. When there is no such file, the remove has no effect.
    QString output(const QString& name) const {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        return path;
    }
};

// Builds a size on first use and keeps it until the program ends. Callers fetch it before timed
// starts the clocks.
Folder& folder(int contracts) {
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& f = folders[contracts];
    if (!f)
        f = std::make_unique<Folder>(contracts);
    return *f;
}

// Wall and processor seconds per run, by report and size. The processor time leaves out waits
// for the disk (the tables and workbooks are flushed when written), which a busy machine
// stretches.
std::map<std::string, double> g_seconds, g_cpu;

// Builds keys such as list/5000. The library may call a benchmark several times while it looks for
// a suitable iteration count; each call overwrites the entry, so the last one remains.
void record(benchmark::State& state, const std::string& name,
            std::chrono::steady_clock::duration elapsed, std::clock_t cpu) {
    const std::string key = name + "/" + std::to_string(state.range(0));
    g_seconds[key] = std::chrono::duration<double>(elapsed).count() / double(state.iterations());
    g_cpu[key] = double(cpu) / CLOCKS_PER_SEC / double(state.iterations());
}

// Encloses the whole loop with both clocks, so f must hold exactly the work to be measured; setup
// belongs in the caller.
template <class F>
void timed(benchmark::State& state, const std::string& name, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    for (auto _ : state)
        f();
    record(state, name, std::chrono::steady_clock::now() - start, std::clock() - cpu);
}

void BM_ListStatement(benchmark::State& state) {
    Folder& f = folder(int(state.range(0)));
    // The statement is built once, outside the timing, so that only the query is measured.
    const auto s = reports::buildFilterStatement(bench::fiveConditions());
    // DoNotOptimize makes the result count as used, so the compiler cannot drop the work.
    timed(state, "list-sql", [&] { benchmark::DoNotOptimize(f.db->query(s.sql, s.values)); });
}

void BM_ListReport(benchmark::State& state) {
    Folder& f = folder(int(state.range(0)));
    platform::ScriptedInteraction ui;
    timed(state, "list", [&] {
        // A new engine for every run, as a real report would start, so its construction is part of
        // the report's time.
        reports::TExportXLSModel engine(ui, f.env.programFolder);
        reports::CreazaRaport(engine, *f.db, f.env, u"LUNCA"_s, bench::fiveConditions(), 3, ui);
        engine.saveAs(f.output(u"list.xls"_s));
    });
}

void BM_ApiaStatement(benchmark::State& state) {
    Folder& f = folder(int(state.range(0)));
    const auto s = reports::apiaStatement({}, Today);
    timed(state, "apia-sql", [&] { benchmark::DoNotOptimize(f.db->query(s.sql, s.values)); });
}

void BM_ApiaReport(benchmark::State& state) {
    Folder& f = folder(int(state.range(0)));
    platform::ScriptedInteraction ui;
    timed(state, "apia", [&] {
        reports::TExportXLSModel engine(ui, f.env.programFolder);
        reports::RapAPIA(engine, *f.db, f.env, {}, Today);
        engine.saveAs(f.output(u"apia.xls"_s));
    });
}

void BM_StatisticsStatements(benchmark::State& state) {
    Folder& f = folder(int(state.range(0)));
    timed(state, "statistics-sql", [&] {
        // Takes the same place name and year as the report below, so both sides compute the same
        // rows.
        benchmark::DoNotOptimize(reports::statisticsRows(*f.db, f.env, u"IASI"_s, Year));
    });
}

void BM_StatisticsReport(benchmark::State& state) {
    Folder& f = folder(int(state.range(0)));
    platform::ScriptedInteraction ui;
    timed(state, "statistics", [&] {
        const QString out = f.output(u"statistica.xlsx"_s);
        // The callback ignores its arguments and returns the path prepared above. It holds out by
        // reference, so out must be declared before the engine and outlive it.
        reports::TExpXLSOLE engine(ui, [&](const QString&, const QString&) { return out; });
        reports::StatisticaRaport(engine, *f.db, f.env, u"IASI"_s, Year);
        engine.Finish(false);
    });
}

// Begins with an arrow because it continues the expression that BENCHMARK expands to. The two
// sizes must match the ones spelled out in the keys in main.
#define SIZES ->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ListStatement) SIZES;
BENCHMARK(BM_ListReport) SIZES;
BENCHMARK(BM_ApiaStatement) SIZES;
BENCHMARK(BM_ApiaReport) SIZES;
BENCHMARK(BM_StatisticsStatements) SIZES;
BENCHMARK(BM_StatisticsReport) SIZES;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // These names, with -sql added for the statements, must match the ones given to timed;
    // otherwise the report gets no line.
    for (const char* report : {"list", "apia", "statistics"}) {
        const std::string small = std::string(report) + "/5000",
                          large = std::string(report) + "/20000";
        const std::string sql = std::string(report) + "-sql/20000";
        // A command-line filter can leave entries out. Without this test the map lookups below
        // would create zeros and divide by them.
        if (!g_seconds.count(small) || !g_seconds.count(large) || !g_seconds.count(sql))
            continue;
        // The statements are compared at the large size only. A report taking 0.2 s at 5,000
        // contracts and 0.8 s at 20,000 shows 4.00x, which is linear.
        std::printf("%-10s 20,000 contracts: %.3f s wall, %.3f s processor; %.2fx its statements "
                    "alone (processor %.2fx); 20,000 / 5,000 contracts: %.2fx (processor %.2fx, "
                    "linear: 4x)\n",
                    report, g_seconds[large], g_cpu[large], g_seconds[large] / g_seconds[sql],
                    g_cpu[large] / g_cpu[sql], g_seconds[large] / g_seconds[small],
                    g_cpu[large] / g_cpu[small]);
    }
    return 0;
}
