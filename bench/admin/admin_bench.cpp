// terragest-admin sql, the real program started once per iteration as a script starts it, against
// the peer sqlite3 (the Debian shell) running the same statement on a native database file with
// the same rows (an index on IDCON): the start-up alone ("SELECT 1" on an empty folder against an
// in-memory database), a one-row lookup, and a whole table printed as CSV. Output goes to
// /dev/null. Each figure is the median of the repetitions of the child's wall time and of its CPU
// time (user + system, from wait4); the ratios ours / sqlite3 are printed at the end.
//   build-x/bench/admin/admin_bench [--admin=PATH] [--contracts=N] [benchmark options]
// --admin names another build of the program (to compare one build with another on one machine).
#include "benchcommon/datafolder.h"
#include "store/database.h"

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
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace Qt::Literals::StringLiterals;

std::string adminProgram = TERRAGEST_ADMIN;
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

struct Child {
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds
    int status = -1;
};

// Runs the program to its end with stdout and stderr on /dev/null.
Child spawnAndWait(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const auto& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child c;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        rusage usage{};
        int status = 0;
        if (wait4(pid, &status, 0, &usage) == pid) {
            c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            c.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
    }
    c.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

struct Case {
    const char* name;
    std::vector<std::string> (*ours)(const Fixture&);
    std::vector<std::string> (*peer)(const Fixture&);
};

const Case cases[] = {
    {"startup",
     [](const Fixture& f) -> std::vector<std::string> {
         return {adminProgram, "sql", f.empty, "SELECT 1"};
     },
     [](const Fixture&) -> std::vector<std::string> {
         return {"/usr/bin/sqlite3", ":memory:", "select 1"};
     }},
    {"one_row",
     [](const Fixture& f) -> std::vector<std::string> {
         return {adminProgram, "sql", f.folder,
                 "SELECT NUME1, SUPRAFT FROM Contract WHERE IDCON = 7777"};
     },
     [](const Fixture& f) -> std::vector<std::string> {
         return {"/usr/bin/sqlite3", "-csv", "-header", f.native,
                 "SELECT NUME1, SUPRAFT FROM Contract WHERE IDCON = 7777"};
     }},
    {"select_star_contract",
     [](const Fixture& f) -> std::vector<std::string> {
         return {adminProgram, "sql", f.folder, "SELECT * FROM Contract"};
     },
     [](const Fixture& f) -> std::vector<std::string> {
         return {"/usr/bin/sqlite3", "-csv", "-header", f.native, "SELECT * FROM Contract"};
     }},
};

// Per benchmark name, the mean child times of each repetition.
std::map<std::string, std::vector<Child>> repetitions;

void run(benchmark::State& state, const std::string& name,
         std::vector<std::string> (*command)(const Fixture&)) {
    const auto words = command(fixture());
    Child total;
    for (auto _ : state) {
        const Child c = spawnAndWait(words);
        if (c.status != 0) {
            state.SkipWithError((words[0] + " failed").c_str());
            return;
        }
        state.SetIterationTime(c.wall);
        total.wall += c.wall;
        total.cpu += c.cpu;
    }
    const auto n = double(state.iterations());
    state.counters["child_cpu_ms"] = total.cpu / n * 1e3;
    repetitions[name].push_back({total.wall / n, total.cpu / n, 0});
}

std::optional<Child> median(const std::string& name) {
    const auto it = repetitions.find(name);
    if (it == repetitions.end() || it->second.empty())
        return std::nullopt;
    auto times = it->second;
    const auto middle = [&](double Child::*member) {
        std::vector<double> v;
        for (const auto& c : times)
            v.push_back(c.*member);
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return Child{middle(&Child::wall), middle(&Child::cpu), 0};
}

void printRatios() {
    std::printf("\nterragest-admin / sqlite3, medians (%d contracts)\n", contracts);
    std::printf("  %-22s %10s %10s %8s %10s %10s %8s\n", "", "ours ms", "sqlite ms", "wall",
                "ours cpu", "sqlite cpu", "cpu");
    for (const auto& c : cases) {
        const auto ours = median(std::string(c.name) + "/terragest-admin");
        const auto peer = median(std::string(c.name) + "/sqlite3");
        if (!ours || !peer || peer->wall <= 0 || peer->cpu <= 0)
            continue;
        std::printf("  %-22s %10.2f %10.2f %7.2fx %10.2f %10.2f %7.2fx\n", c.name, ours->wall * 1e3,
                    peer->wall * 1e3, ours->wall / peer->wall, ours->cpu * 1e3, peer->cpu * 1e3,
                    ours->cpu / peer->cpu);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--admin=", 8) == 0)
            adminProgram = argv[i] + 8;
        else if (std::strncmp(argv[i], "--contracts=", 12) == 0)
            contracts = std::max(1, std::atoi(argv[i] + 12));
        else
            args.push_back(argv[i]);
    }
    for (const auto& c : cases) {
        for (const bool ours : {true, false}) {
            const std::string name = std::string(c.name) + (ours ? "/terragest-admin" : "/sqlite3");
            const auto command = ours ? c.ours : c.peer;
            benchmark::RegisterBenchmark(
                name.c_str(), [name, command](benchmark::State& s) { run(s, name, command); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Medians of five repetitions unless the command line says otherwise.
    std::string repetitionsFlag = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitionsFlag.data(), aggregates.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    benchmark::Shutdown();
    return 0;
}
