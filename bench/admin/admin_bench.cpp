// terragest-admin sql, the real program started once per iteration as a script starts it, against
// the peer sqlite3 (the Debian shell) running the same statement on a native database file with
// the same rows (an index on IDCON): the start-up alone ("SELECT 1" on an empty folder against an
// in-memory database), a one-row lookup, and a whole table printed as CSV. Output goes to
// /dev/null. Each figure is the median of the repetitions of the child's wall time and of its CPU
// time (user + system, from wait4); the ratios ours / sqlite3 are printed at the end.
//   build-x/bench/admin/admin_bench [--admin=PATH] [--before=PATH] [--contracts=N] [options]
// --admin runs another build of the program instead of this build's; --before adds one more
// program to the same run (an earlier build, or terragest-admin-commands, which is linked as the
// single admin program was), so that two builds compare on one machine at one load. The start-up
// also runs qtcore_floor, a few lines linked with Qt Core and SQLite alone running the same
// statement: the floor of a program that loads Qt Core.
#include "benchcommon/childprocess.h"
#include "benchcommon/datafolder.h"
#include "sql/database.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

int contracts = 20000;

struct Fixture {
    std::unique_ptr<bench::DataFolder> data;
    std::string folder, empty, native;
    Fixture() {
        data = std::make_unique<bench::DataFolder>(datagen::Options{contracts, 3, 42});
        folder = data->env.dataFolder.toStdString();
        empty = data->dir.filePath(u"Empty"_s).toStdString();
        QDir().mkpath(QString::fromStdString(empty));
        const QString file = data->dir.filePath(u"native.db"_s);
        native = file.toStdString();
        // The native table has the same columns, types and rows as Contract.DBF.
        store::Database db(data->env.dataFolder);
        db.execute(u"CREATE TEMP TABLE Contract AS SELECT * FROM main.Contract"_s);
        const QString create =
            db.scalar(u"SELECT sql FROM sqlite_temp_master WHERE name = 'Contract'"_s).toString();
        sqlite3* peer = nullptr;
        sqlite3_open(native.c_str(), &peer);
        sqlite3_exec(peer, create.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(peer, "CREATE INDEX ContractIdcon ON Contract (IDCON)", nullptr, nullptr,
                     nullptr);
        sqlite3_close(peer);
        db.execute(u"ATTACH DATABASE ? AS F"_s, {file});
        db.execute(u"INSERT INTO F.Contract SELECT * FROM temp.Contract"_s);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

using bench::Child;
using bench::spawnAndWait;

// A statement as terragest-admin and as sqlite3 run it; ours are the words after the program.
struct Case {
    const char* name;
    std::vector<std::string> (*ours)(const Fixture&);
    std::vector<std::string> (*peer)(const Fixture&);
};

const Case cases[] = {
    {"startup",
     [](const Fixture& f) -> std::vector<std::string> {
         return {"sql", f.empty, "SELECT 1"};
     },
     [](const Fixture&) -> std::vector<std::string> {
         return {"/usr/bin/sqlite3", ":memory:", "select 1"};
     }},
    {"one_row",
     [](const Fixture& f) -> std::vector<std::string> {
         return {"sql", f.folder, "SELECT NUME1, SUPRAFT FROM Contract WHERE IDCON = 7777"};
     },
     [](const Fixture& f) -> std::vector<std::string> {
         return {"/usr/bin/sqlite3", "-csv", "-header", f.native,
                 "SELECT NUME1, SUPRAFT FROM Contract WHERE IDCON = 7777"};
     }},
    {"select_star_contract",
     [](const Fixture& f) -> std::vector<std::string> {
         return {"sql", f.folder, "SELECT * FROM Contract"};
     },
     [](const Fixture& f) -> std::vector<std::string> {
         return {"/usr/bin/sqlite3", "-csv", "-header", f.native, "SELECT * FROM Contract"};
     }},
};

// The programs compared: ours, another build of ours when given, the floor, the peer.
struct Variant {
    std::string name;
    std::string program;      // empty: the peer, whose words name it
    bool startupOnly = false; // runs the start-up case alone
};
std::vector<Variant> variants;

void run(benchmark::State& state, const Case& c, const Variant& v) {
    std::vector<std::string> words;
    if (v.program.empty()) {
        words = c.peer(fixture());
    } else {
        words = c.ours(fixture());
        words.insert(words.begin(), v.program);
    }
    double cpu = 0;
    for (auto _ : state) {
        const Child child = spawnAndWait(words);
        if (child.status != 0) {
            state.SkipWithError((words[0] + " failed").c_str());
            return;
        }
        state.SetIterationTime(child.wall);
        cpu += child.cpu;
    }
    state.counters["child_cpu_ms"] = cpu / double(state.iterations()) * 1e3;
}

// Keeps the medians of the repetitions (the child's wall time is the benchmark's manual time,
// its CPU time a counter) and prints the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            const auto cpu = r.counters.find("child_cpu_ms");
            if (!r.error_occurred && (median || single) && cpu != r.counters.end())
                m_times[r.run_name.function_name] = {r.GetAdjustedRealTime(), cpu->second.value};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\nmedians against sqlite3 (%d contracts)\n", contracts);
        std::printf("  %-38s %9s %9s %9s %9s\n", "", "wall ms", "/ sqlite3", "CPU ms", "/ sqlite3");
        for (const auto& c : cases) {
            const auto peer = m_times.find(std::string(c.name) + "/sqlite3");
            if (peer == m_times.end() || peer->second.first <= 0 || peer->second.second <= 0)
                continue;
            const auto [peerWall, peerCpu] = peer->second;
            for (const auto& v : variants) {
                const std::string name = std::string(c.name) + '/' + v.name;
                const auto it = m_times.find(name);
                if (it == m_times.end())
                    continue;
                const auto [wall, cpu] = it->second;
                std::printf("  %-38s %9.2f %8.2fx %9.2f %8.2fx\n", name.c_str(), wall,
                            wall / peerWall, cpu, cpu / peerCpu);
            }
        }
    }

private:
    std::map<std::string, std::pair<double, double>> m_times; // wall, CPU in ms
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    std::string admin = TERRAGEST_ADMIN, before;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--admin=", 8) == 0)
            admin = argv[i] + 8;
        else if (std::strncmp(argv[i], "--before=", 9) == 0)
            before = argv[i] + 9;
        else if (std::strncmp(argv[i], "--contracts=", 12) == 0)
            contracts = std::max(1, std::atoi(argv[i] + 12));
        else
            args.push_back(argv[i]);
    }
    variants.push_back({"terragest-admin", admin});
    if (!before.empty())
        variants.push_back({"before", before});
    variants.push_back({"qtcore_floor", TERRAGEST_QTCORE_FLOOR, true});
    variants.push_back({"sqlite3", {}});
    for (const auto& c : cases)
        for (const auto& v : variants)
            if (!v.startupOnly || std::strcmp(c.name, "startup") == 0)
                benchmark::RegisterBenchmark((std::string(c.name) + '/' + v.name).c_str(),
                                             [&c, &v](benchmark::State& s) { run(s, c, v); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    // Medians of five repetitions unless the command line says otherwise.
    std::string repetitionsFlag = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitionsFlag.data(), aggregates.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
