// Export benchmarks: "Export in Excel" and "Tabel Nominal" of the whole register (every contract
// shown, the register's lists read anew first), each beside its statements alone: the register's
// two lists for the export, and those with the one grouping query for the nominal table. Two sizes,
// 10,000 and 20,000 contracts with three parcels each, show whether the cost grows linearly. The
// ratios are printed at the end; nothing is asserted.
#include "benchcommon/benchmain.h"
#include "benchcommon/datafolder.h"
#include "benchcommon/timings.h"
#include "contracts/nominaltable.h"
#include "contracts/registerexports.h"
#include "contracts/registerstatements.h"
#include "platform/scriptedinteraction.h"
#include "store/files.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// A generated installation with the register open on it. The register is built from the database,
// the settings and the scripted interaction, so it is declared last: it is then destroyed first,
// while they still exist.
struct Folder : bench::DataFolder {
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::Settings> settings;
    platform::ScriptedInteraction ui;
    std::unique_ptr<contracts::ContractRegister> reg;

    explicit Folder(int contracts)
        : DataFolder({contracts, 3}) {
        // The two workbook models go from the program's resources into the data folder, next to
        // the generated tables.
        for (const char* model : {"Expirate.xls", "TabNom.xls"})
            store::ExtractResourceToFile(u":/models/"_s + QLatin1String(model),
                                         QDir(env.dataFolder).filePath(QLatin1String(model)));
        db = std::make_unique<store::Database>(env.dataFolder);
        settings = std::make_unique<store::Settings>(env);
        reg = std::make_unique<contracts::ContractRegister>(*db, env, *settings, ui);
        reg->ShowRegister();
        contracts::RegisterFilter all;
        // Filtering with onlyActive off puts every contract in the register, so the exports handle
        // the full 10,000 or 20,000.
        all.onlyActive = false;
        reg->Filtru(all);
    }
};

// Builds the folder of a given size at its first use and keeps it, because generating the rows is
// slow and the library calls each benchmark function several times. The pointer in the map keeps
// the returned reference valid when another size is added.
Folder& folder(int contracts) {
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& f = folders[contracts];
    if (!f)
        f = std::make_unique<Folder>(contracts);
    return *f;
}

// Filled by measure() and read by report() after the run; the two agree only through the names
// used as keys.
bench::Timings g_seconds;

template <typename F>
void measure(benchmark::State& state, const char* name, F&& work) {
    // Fetched before the clock starts, so building the folder is never counted in the recorded
    // time.
    Folder& f = folder(int(state.range(0)));
    const bench::WallClock clock;
    for (auto _ : state)
        work(f);
    // The key joins name and size, as in "export/10000"; report() puts together the same text.
    g_seconds.record(state, std::string(name) + "/" + std::to_string(state.range(0)),
                     clock.elapsed());
}

// An empty path means there is no file to delete. The removal runs inside the timed loop and keeps
// the output of repeated iterations from piling up.
void dropResult(const QString& path) {
    if (!path.isEmpty())
        QFile::remove(path);
}

// The register's two lists, read as the register reads them.
void readLists(Folder& f) {
    benchmark::DoNotOptimize(f.db->readTable(u"Contract"_s, contracts::contractListFields(),
                                             contracts::DefaultContractOrder));
    benchmark::DoNotOptimize(f.db->readTable(u"Parcele"_s, contracts::parcelListFields(),
                                             contracts::DefaultParcelOrder));
}

void BM_Lists(benchmark::State& state) {
    measure(state, "list", readLists);
}

// The baseline of the nominal table: the two lists plus the sum of SUPRAF for each contract and
// category.
void BM_ListsAndGrouping(benchmark::State& state) {
    measure(state, "grouping", [](Folder& f) {
        readLists(f);
        benchmark::DoNotOptimize(f.db->query(u"SELECT IDCON, CATEG, SUM(SUPRAF) AS TSUP FROM "
                                             "Parcele GROUP BY IDCON, CATEG ORDER BY IDCON, "
                                             "CATEG"_s));
    });
}

void BM_ExportInExcel(benchmark::State& state) {
    measure(state, "export", [](Folder& f) {
        f.reg->RefreshRegister(); // the lists, as the register reads them
        dropResult(
            contracts::RegisterExports(*f.db, f.env, f.ui, u"PRIMARIA"_s).ExpConBClick(*f.reg));
    });
}

void BM_TabelNominal(benchmark::State& state) {
    measure(state, "nominal", [](Folder& f) {
        // Reads the lists again in each iteration, so that the time includes the same reading as
        // the "grouping" baseline; without it the ratio would compare unlike work.
        f.reg->RefreshRegister();
        dropResult(
            contracts::RegisterExports(*f.db, f.env, f.ui, u"PRIMARIA"_s).TabConBClick(*f.reg));
    });
}

// The sizes must match those in report(): a size added only here is measured but gets no line in
// the summary.
BENCHMARK(BM_Lists)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListsAndGrouping)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportInExcel)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabelNominal)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void report(const char* what, const std::string& action, const std::string& baseline) {
    for (const int n : {10000, 20000}) {
        const std::string a = action + "/" + std::to_string(n),
                          b = baseline + "/" + std::to_string(n);
        // Empty when either benchmark was filtered out, and the line is then skipped. A ratio also
        // proves that the action was measured, so seconds(a) can be dereferenced.
        if (const auto ratio = g_seconds.ratio(a, b))
            std::printf("%s, %d contracts: %.3f s, %.2fx its statements alone\n", what, n,
                        *g_seconds.seconds(a), *ratio);
    }
    // Both times are per iteration: 2 s for 10,000 contracts and 5 s for 20,000 give 2.50, more
    // than linear.
    if (const auto growth = g_seconds.ratio(action + "/20000", action + "/10000"))
        std::printf("%s: 20,000 contracts take %.2fx the time of 10,000 (2.00 is linear)\n", what,
                    *growth);
}

} // namespace

int main(int argc, char** argv) {
    // The summary runs after the benchmarks, when g_seconds is full. Each export is paired with
    // the baseline that runs its own statements: the lists alone, or the lists with the grouping
    // query.
    return bench::runBenchmarks(argc, argv, [] {
        report("Export in Excel", "export", "list");
        report("Tabel Nominal", "nominal", "grouping");
    });
}
