// An edit by id as the registers make it: an UPDATE of one contract by IDCON, then the row read
// back by IDCON, one transaction each. Run on the dBASE tables of a generated commune and on the
// same contracts in a native SQLite database file with an index on IDCON (a rollback journal
// synced at commit, as the batch journal of the tables is), through the same Database; the ratio
// dbf / native of the medians is printed for each size.
//   build-x/bench/store/store_bench [benchmark options]
#include "datagen/generator.h"
#include "sql/database.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

// One generated commune at a time, smaller size first: its dBASE tables, and its contracts in a
// native file with an index on IDCON, attached as F.
store::Database& commune(int contracts) {
    static int size = 0;
    static std::unique_ptr<store::Database> db;
    static std::unique_ptr<QTemporaryDir> dir;
    if (size == contracts)
        return *db;
    db.reset();
    dir = std::make_unique<QTemporaryDir>();
    size = contracts;
    datagen::generate(dir->path(), {contracts, 3, 42});
    db = std::make_unique<store::Database>(dir->path());
    // The native table is declared as the virtual one reads (same columns, same types), in a
    // file of its own, which the connection attaches.
    db->execute(u"CREATE TEMP TABLE NContract AS SELECT * FROM Contract WHERE 0"_s);
    const QString create =
        db->scalar(u"SELECT sql FROM sqlite_temp_master WHERE name = 'NContract'"_s).toString() +
        u"; CREATE INDEX NContractIdcon ON NContract (IDCON)"_s;
    db->execute(u"DROP TABLE temp.NContract"_s);
    const QString file = dir->filePath(u"native.db"_s);
    sqlite3* native = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &native) != SQLITE_OK ||
        sqlite3_exec(native, create.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "native table: %s\n", sqlite3_errmsg(native));
    sqlite3_close(native);
    db->execute(u"ATTACH DATABASE ? AS F"_s, {file});
    db->execute(u"INSERT INTO F.NContract SELECT * FROM Contract"_s);
    return *db;
}

void edit(benchmark::State& state, bool native, int contracts) {
    store::Database& db = commune(contracts);
    const QString table = native ? u"F.NContract"_s : u"Contract"_s;
    const QString update = u"UPDATE %1 SET VALOARE = VALOARE + 1 WHERE IDCON = ?"_s.arg(table);
    const QString read = u"SELECT NUME1, VALOARE FROM %1 WHERE IDCON = ?"_s.arg(table);
    qint64 id = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        id = id % contracts + 1;
        db.execute(update, {id});
        rows += db.query(read, {id}).rows.size();
    }
    if (rows != state.iterations())
        state.SkipWithError("a contract edited was not read back once");
}

// The real and CPU times of each run, by (native, contracts).
struct Times {
    std::map<std::pair<bool, int>, std::pair<double, double>> byRun;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(Times& times)
        : m_times(times) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration)
                continue;
            // "native:<0 or 1>/contracts:<n>"
            const std::string& args = r.run_name.args;
            const auto count = args.rfind(':');
            if (!args.starts_with("native:") || count == std::string::npos)
                continue;
            m_times.byRun[{args[7] == '1', std::atoi(args.c_str() + count + 1)}] = {
                r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    Times& m_times;
};

void BM_Edit(benchmark::State& state) {
    edit(state, state.range(0) != 0, int(state.range(1)));
}
// Both sides of a size run one after the other, on one generated commune.
BENCHMARK(BM_Edit)
    ->ArgsProduct({{0, 1}, {20000, 100000}})
    ->ArgNames({"native", "contracts"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Times times;
    RatioReporter reporter(times);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nedit by id, ratio dbf / native   real time   CPU time\n");
    for (const auto& [run, dbf] : times.byRun) {
        const auto native = times.byRun.find({true, run.second});
        if (run.first || native == times.byRun.end() || native->second.first <= 0 ||
            native->second.second <= 0)
            continue;
        std::printf("  %7d contracts %18.2fx %9.2fx\n", run.second,
                    dbf.first / native->second.first, dbf.second / native->second.second);
    }
    benchmark::Shutdown();
    return 0;
}
