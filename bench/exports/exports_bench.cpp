// Export benchmarks: "Export in Excel" and "Tabel Nominal" of the whole register (every contract
// shown, the register's lists read anew first), each beside its statements alone: the register's
// two lists for the export, and those with the one grouping query for the nominal table. Two sizes,
// 10,000 and 20,000 contracts with three parcels each, show whether the cost grows linearly. The
// ratios are printed at the end; nothing is asserted.
#include "contracts/nominaltable.h"
#include "contracts/registerexports.h"
#include "contracts/registerstatements.h"
#include "datagen/generator.h"
#include "platform/scriptedinteraction.h"
#include "store/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

struct Folder {
    QTemporaryDir dir;
    store::Environment env;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::Settings> settings;
    platform::ScriptedInteraction ui;
    std::unique_ptr<contracts::ContractRegister> reg;

    explicit Folder(int contracts) {
        env.dataFolder = env.localDataFolder = dir.filePath(u"Data"_s);
        env.programFolder = dir.path();
        env.windowsFolder = dir.filePath(u"Win"_s);
        QDir().mkpath(env.dataFolder);
        QDir().mkpath(env.windowsFolder);
        datagen::Options o;
        o.contracts = contracts;
        o.parcelsPerContract = 3;
        datagen::generate(env.dataFolder, o);
        for (const char* model : {"Expirate.xls", "TabNom.xls"})
            store::ExtractResourceToFile(u":/models/"_s + QLatin1String(model),
                                         QDir(env.dataFolder).filePath(QLatin1String(model)));
        db = std::make_unique<store::Database>(env.dataFolder);
        settings = std::make_unique<store::Settings>(env);
        reg = std::make_unique<contracts::ContractRegister>(*db, env, *settings, ui);
        reg->ShowRegister();
        contracts::RegisterFilter all;
        all.onlyActive = false;
        reg->Filtru(all);
    }
};

Folder& folder(int contracts) {
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& f = folders[contracts];
    if (!f)
        f = std::make_unique<Folder>(contracts);
    return *f;
}

std::map<std::string, double> g_seconds;

template <typename F>
void measure(benchmark::State& state, const char* name, F&& work) {
    Folder& f = folder(int(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work(f);
    g_seconds[std::string(name) + "/" + std::to_string(state.range(0))] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(state.iterations());
}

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
        f.reg->RefreshRegister();
        dropResult(
            contracts::RegisterExports(*f.db, f.env, f.ui, u"PRIMARIA"_s).TabConBClick(*f.reg));
    });
}

BENCHMARK(BM_Lists)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListsAndGrouping)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportInExcel)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabelNominal)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void report(const char* what, const std::string& action, const std::string& baseline) {
    for (const int n : {10000, 20000}) {
        const std::string a = action + "/" + std::to_string(n),
                          b = baseline + "/" + std::to_string(n);
        if (g_seconds.count(a) && g_seconds.count(b))
            std::printf("%s, %d contracts: %.3f s, %.2fx its statements alone\n", what, n,
                        g_seconds[a], g_seconds[a] / g_seconds[b]);
    }
    const std::string small = action + "/10000", large = action + "/20000";
    if (g_seconds.count(small) && g_seconds.count(large))
        std::printf("%s: 20,000 contracts take %.2fx the time of 10,000 (2.00 is linear)\n", what,
                    g_seconds[large] / g_seconds[small]);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report("Export in Excel", "export", "list");
    report("Tabel Nominal", "nominal", "grouping");
    return 0;
}
