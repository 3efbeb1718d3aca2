// An edit by id as the registers make it: an UPDATE of one contract by IDCON, then the row read
// back by IDCON, one transaction each. Run on the dBASE tables of a generated commune and on the
// same contracts in a native SQLite database file with an index on IDCON (a rollback journal
// synced at commit, as the batch journal of the tables is), through the same Database; the ratio
// dbf / native of the medians is printed for each size.
//   build-x/bench/store/store_bench [benchmark options]
#include "datagen/generator.h"
#include "store/database.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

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
    const QString file = dir->filePath(u"native.db"_s);
    db->execute(u"ATTACH DATABASE ? AS F"_s, {file});
    db->execute(u"CREATE TABLE F.NContract AS SELECT * FROM Contract"_s);
    db->execute(u"CREATE INDEX F.NContractIdcon ON NContract (IDCON)"_s);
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
            // "contracts:<n>/native:<0 or 1>"
            const std::string& args = r.run_name.args;
            const auto native = args.rfind(':');
            if (native == std::string::npos || args.find(':') == native)
                continue;
            m_times.byRun[{args.substr(native + 1) == "1", std::atoi(args.c_str() + 10)}] = {
                r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    Times& m_times;
};

void BM_Edit(benchmark::State& state) {
    edit(state, state.range(1) != 0, int(state.range(0)));
}
BENCHMARK(BM_Edit)
    ->ArgsProduct({{20000, 100000}, {0, 1}})
    ->ArgNames({"contracts", "native"})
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
