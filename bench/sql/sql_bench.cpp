// Statements on the dBASE tables (virtual tables) against the same statements on native SQLite
// copies of the rows, run side by side through the same Database, so binding and reading the
// rows cost the same on both sides: an UPDATE of 1 % of the parcels, the same UPDATE setting the
// values already there, id lookups, SELECT * and ORDER BY of both tables, a filtered scan, a
// join, a GROUP BY and a sum over the payments. Each runs on a commune of 20,000 and of 100,000
// contracts (three parcels and four payment rows each); the two sides take turns, run by run,
// so the load of the machine falls on both alike, and the ratios dbf / native of the medians are
// printed at the end for each size, with the growth of each side's time from the smaller commune
// to the larger. The UPDATEs run against the in-memory copy and against a native database file
// (a rollback journal synced at commit, as the batch journal of the tables is).
// The whole-table reads are also timed against python3-dbf reading the same files (pydbf_peer.py,
// its CPU time; three runs at each size).
//   build-x/bench/sql/sql_bench [--sizes=20000,100000] [--runs=5] [benchmark options]
#include "datagen/generator.h"
#include "sql/database.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<store::Database> db;
    int contracts;
    explicit Fixture(int contractCount)
        : contracts(contractCount) {
        datagen::generate(dir.path(), {contracts, 3, 42});
        db = std::make_unique<store::Database>(dir.path());
        // Native copies with the same column types, in the connection's temp schema.
        for (const char* t : {"Contract", "Parcele", "Plati2"}) {
            const QString name = QString::fromLatin1(t);
            db->execute(QStringLiteral("CREATE TEMP TABLE N%1 AS SELECT * FROM %1").arg(name));
        }
        // The same parcels in a native database file with SQLite's default durability (a
        // rollback journal, synced at commit), for the writes.
        const QString file = dir.filePath(u"native.db"_qs);
        const QString create =
            db->scalar(QStringLiteral("SELECT sql FROM sqlite_temp_master WHERE name = 'NParcele'"))
                .toString();
        sqlite3* native = nullptr;
        sqlite3_open(file.toUtf8().constData(), &native);
        sqlite3_exec(native, create.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(native);
        db->execute(QStringLiteral("CREATE INDEX NContractIdcon ON NContract (IDCON)"));
        db->execute(QStringLiteral("ATTACH DATABASE ? AS F"), {file});
        db->execute(QStringLiteral("INSERT INTO F.NParcele SELECT * FROM Parcele"));
    }
};

// One commune at a time: the benchmarks of a size run together, smaller size first, and the
// previous commune is dropped when the next size begins.
Fixture& fixture(int contracts) {
    static std::unique_ptr<Fixture> f;
    if (!f || f->contracts != contracts) {
        f.reset();
        f = std::make_unique<Fixture>(contracts);
    }
    return *f;
}

struct Query {
    const char* name;
    const char* sql; // %1 is the table prefix: "" for the dBASE tables, "N" for native ones
};

// The "native" prefix of a query whose name starts with "file:" names the file database.
const Query queries[] = {
    {"update_1pct", "UPDATE %1Parcele SET SUPRAF = SUPRAF + 1 WHERE IDPARC % 100 = 7"},
    {"file:update_1pct", "UPDATE %1Parcele SET SUPRAF = SUPRAF + 1 WHERE IDPARC % 100 = 7"},
    // Values set to what they are: the records stay byte for byte as they were.
    {"update_same_1pct", "UPDATE %1Parcele SET SUPRAF = SUPRAF WHERE IDPARC % 100 = 7"},
    {"file:update_same_1pct", "UPDATE %1Parcele SET SUPRAF = SUPRAF WHERE IDPARC % 100 = 7"},
    // The scan the UPDATEs above make, alone: what they cost beyond it is the writing.
    {"scan_1pct", "SELECT COUNT(*), SUM(SUPRAF) FROM %1Parcele WHERE IDPARC % 100 = 7"},
    // One statement per contract looked up, as the editor and the reports do; the native table
    // has an index on IDCON.
    {"id_lookup", "SELECT NUME1, SUPRAFT FROM %1Contract WHERE IDCON = ?"},
    {"select_star_contract", "SELECT * FROM %1Contract"},
    {"select_star_parcele", "SELECT * FROM %1Parcele"},
    {"order_by_nume1", "SELECT * FROM %1Contract ORDER BY NUME1"},
    {"order_by_tarla_parcnr", "SELECT * FROM %1Parcele ORDER BY TARLADEN, PARCNR"},
    {"filtered_scan", "SELECT COUNT(*), SUM(SUPRAF) FROM %1Parcele WHERE CATEG = 'Teren arabil' "
                      "AND SUPRAF > 2 AND TARLADEN LIKE 'LA %'"},
    {"join", "SELECT COUNT(*), SUM(P.SUPRAF * C.VALOARE) FROM %1Parcele P JOIN %1Contract C "
             "ON C.IDCON = P.IDCON WHERE C.TIPPLATA = 'KG/HA'"},
    {"group_by", "SELECT TARLADEN, COUNT(*), SUM(SUPRAF), MAX(SUPRAF) FROM %1Parcele "
                 "GROUP BY TARLADEN ORDER BY TARLADEN"},
    {"payments_by_year", "SELECT ANAFERENT, COUNT(*), SUM(DEPLATA), SUM(PLATA) FROM %1Plati2 "
                         "GROUP BY ANAFERENT ORDER BY ANAFERENT"},
};

// Reads go row by row, as terragest-admin sql prints them, so a whole table is never held.
void run(benchmark::State& state, const Query& q, bool native, int contracts) {
    auto& f = fixture(contracts);
    const bool inFile = std::string_view(q.name).starts_with("file:");
    const QString prefix = !native ? QString() : inFile ? u"F.N"_qs : u"N"_qs;
    const QString sql = QString::fromLatin1(q.sql).arg(prefix);
    const bool write = std::string_view(q.sql).starts_with("UPDATE");
    const bool bound = std::string_view(q.sql).find('?') != std::string_view::npos;
    qint64 id = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        if (write) {
            benchmark::DoNotOptimize(f.db->execute(sql));
            continue;
        }
        id = id % contracts + 1;
        f.db->forEach(sql, bound ? QVariantList{id} : QVariantList{},
                      [&rows](const store::ResultSet&, const QVariantList& row) {
                          rows += row.size();
                          return true;
                      });
    }
    benchmark::DoNotOptimize(rows);
}

// python3-dbf's CPU seconds by size and statement name.
std::map<int, std::map<std::string, double>> g_pythonDbf;

void runPythonDbf(benchmark::State& state, int contracts) {
    auto& f = fixture(contracts);
    const QString python =
        QFile::exists(u"/usr/bin/python3"_qs) ? u"/usr/bin/python3"_qs : u"python3"_qs;
    for (auto _ : state) {
        QProcess p;
        p.start(python, {QStringLiteral(BENCH_SOURCE_DIR "/pydbf_peer.py"), f.dir.path(),
                         QStringLiteral("3")});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("python3-dbf is not available");
            return;
        }
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                g_pythonDbf[contracts][parts[0].toStdString()] = parts[1].toDouble();
        }
    }
}

std::string benchmarkName(const Query& q, bool native, int contracts) {
    return std::string(q.name) + (native ? "/native/" : "/dbf/") + std::to_string(contracts);
}

// Keeps the times of every run of each benchmark (registered once per turn) so the ratios of the
// medians can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
                auto& runsOf = m_runs[r.run_name.function_name];
                runsOf.first.push_back(r.GetAdjustedRealTime());
                runsOf.second.push_back(r.GetAdjustedCPUTime());
                m_times[r.run_name.function_name] = {median(runsOf.first), median(runsOf.second)};
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios(const std::vector<int>& sizes) const {
        for (const int size : sizes) {
            const auto peer = g_pythonDbf.find(size);
            if (peer == g_pythonDbf.end())
                continue;
            std::printf("\npython3-dbf / dbf, CPU, %d contracts (times faster)\n", size);
            for (const auto& [name, seconds] : peer->second) {
                const auto it = m_times.find(name + "/dbf/" + std::to_string(size));
                if (it != m_times.end() && it->second.second > 0)
                    std::printf("  %-38s %8.1fx (%.0f ms / %.1f ms)\n", name.c_str(),
                                seconds * 1e3 / it->second.second, seconds * 1e3,
                                it->second.second);
            }
        }
        for (const int size : sizes) {
            std::printf("\nratio dbf / native, medians, %d contracts   real time   CPU time\n",
                        size);
            for (const auto& q : queries) {
                const auto dbf = find(q, false, size);
                const auto native = find(q, true, size);
                if (!dbf || !native || native->first <= 0 || native->second <= 0)
                    continue;
                std::printf("  %-38s %8.2fx %9.2fx\n", q.name, dbf->first / native->first,
                            dbf->second / native->second);
            }
        }
        if (sizes.size() < 2)
            return;
        const int from = sizes.front(), to = sizes.back();
        std::printf("\ngrowth of the CPU time from %d to %d contracts (x%.1f rows)\n", from, to,
                    double(to) / from);
        std::printf("  %-38s %9s %9s\n", "", "dbf", "native");
        for (const auto& q : queries) {
            const auto dbfFrom = find(q, false, from), dbfTo = find(q, false, to);
            const auto nativeFrom = find(q, true, from), nativeTo = find(q, true, to);
            if (!dbfFrom || !dbfTo || !nativeFrom || !nativeTo || dbfFrom->second <= 0 ||
                nativeFrom->second <= 0)
                continue;
            std::printf("  %-38s %8.2fx %8.2fx\n", q.name, dbfTo->second / dbfFrom->second,
                        nativeTo->second / nativeFrom->second);
        }
    }

private:
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    const std::pair<double, double>* find(const Query& q, bool native, int size) const {
        const auto it = m_times.find(benchmarkName(q, native, size));
        return it == m_times.end() ? nullptr : &it->second;
    }

    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> m_runs;
    std::map<std::string, std::pair<double, double>> m_times; // medians: real, CPU
};

// "--sizes=20000,100000": the commune sizes, in contracts.
std::vector<int> parseSizes(const char* list) {
    std::vector<int> sizes;
    for (const char* p = list; *p;) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p)
            break;
        if (n > 0)
            sizes.push_back(int(n));
        p = *end == ',' ? end + 1 : end;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {20000, 100000};
    int runs = 5;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) == 0)
            sizes = parseSizes(argv[i] + 8);
        else if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
        else
            args.push_back(argv[i]);
    }
    // Each statement's runs alternate between the two sides: dbf, native, dbf, native, ...
    for (const int size : sizes) {
        for (const auto& q : queries)
            for (int turn = 0; turn < runs; ++turn)
                for (const bool native : {false, true})
                    benchmark::RegisterBenchmark(
                        benchmarkName(q, native, size).c_str(),
                        [&q, native, size](benchmark::State& s) { run(s, q, native, size); })
                        ->Unit(benchmark::kMillisecond)
                        ->MinTime(0.2);
        benchmark::RegisterBenchmark(("python3-dbf/" + std::to_string(size)).c_str(),
                                     [size](benchmark::State& s) { runPythonDbf(s, size); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(sizes);
    benchmark::Shutdown();
    return 0;
}
