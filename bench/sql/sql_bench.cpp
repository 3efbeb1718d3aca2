// Statements on the dBASE tables (virtual tables) against the same statements on native SQLite
// copies of the rows, run side by side through the same Database, so binding and reading the
// rows cost the same on both sides. Prints dbf/native ratios at the end. The UPDATE of 1 % of
// the parcels runs against the in-memory copy and against a native database file (a rollback
// journal synced at commit, as the batch journal of the tables is).
//   build-x/bench/sql/sql_bench
#include "datagen/generator.h"
#include "store/database.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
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
    Fixture() {
        datagen::generate(dir.path(), {20000, 3, 42});
        db = std::make_unique<store::Database>(dir.path());
        // Native copies with the same column types, in the connection's temp schema.
        for (const char* t : {"Contract", "Parcele"}) {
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

Fixture& fixture() {
    static Fixture f;
    return f;
}

struct Query {
    const char* name;
    const char* sql; // %1 is the table prefix: "" for the dBASE tables, "N" for native ones
};

// The "native" prefix of a query whose name starts with "file:" names the file database.
const Query queries[] = {
    {"update_1pct", "UPDATE %1Parcele SET SUPRAF = SUPRAF + 1 WHERE IDPARC % 100 = 7"},
    {"file:update_1pct", "UPDATE %1Parcele SET SUPRAF = SUPRAF + 1 WHERE IDPARC % 100 = 7"},
    // One statement per contract looked up, as the editor and the reports do; the native table
    // has an index on IDCON.
    {"id_lookup", "SELECT NUME1, SUPRAFT FROM %1Contract WHERE IDCON = ?"},
    {"filtered_scan", "SELECT COUNT(*), SUM(SUPRAF) FROM %1Parcele WHERE CATEG = 'Teren arabil' "
                      "AND SUPRAF > 2 AND TARLADEN LIKE 'LA %'"},
    {"join", "SELECT COUNT(*), SUM(P.SUPRAF * C.VALOARE) FROM %1Parcele P JOIN %1Contract C "
             "ON C.IDCON = P.IDCON WHERE C.TIPPLATA = 'KG/HA'"},
    {"group_by", "SELECT TARLADEN, COUNT(*), SUM(SUPRAF), MAX(SUPRAF) FROM %1Parcele "
                 "GROUP BY TARLADEN ORDER BY TARLADEN"},
};

void run(benchmark::State& state, const Query& q, bool native) {
    auto& f = fixture();
    const bool inFile = std::string_view(q.name).starts_with("file:");
    const QString prefix = !native ? QString() : inFile ? u"F.N"_qs : u"N"_qs;
    const QString sql = QString::fromLatin1(q.sql).arg(prefix);
    const bool write = std::string_view(q.sql).starts_with("UPDATE");
    const bool bound = std::string_view(q.sql).find('?') != std::string_view::npos;
    qint64 id = 0;
    for (auto _ : state) {
        if (write) {
            benchmark::DoNotOptimize(f.db->execute(sql));
        } else {
            id = id % 20000 + 1;
            const auto r = f.db->query(sql, bound ? QVariantList{id} : QVariantList{});
            benchmark::DoNotOptimize(r.rows.size());
        }
    }
}

// Keeps the median times of every benchmark (the single run's without repetitions) so the
// ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (median || (r.run_type == Run::RT_Iteration && r.repetitions <= 1))
                m_times[r.run_name.function_name] = {r.GetAdjustedRealTime(),
                                                     r.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\nratio dbf / native, medians               real time   CPU time\n");
        for (const auto& q : queries) {
            const auto dbf = m_times.find(std::string(q.name) + "/dbf");
            const auto native = m_times.find(std::string(q.name) + "/native");
            if (dbf == m_times.end() || native == m_times.end() || native->second.first <= 0 ||
                native->second.second <= 0)
                continue;
            std::printf("  %-38s %6.2fx %9.2fx\n", q.name, dbf->second.first / native->second.first,
                        dbf->second.second / native->second.second);
        }
    }

private:
    std::map<std::string, std::pair<double, double>> m_times; // real, CPU
};

} // namespace

int main(int argc, char** argv) {
    for (const auto& q : queries) {
        benchmark::RegisterBenchmark((std::string(q.name) + "/dbf").c_str(),
                                     [&q](benchmark::State& s) { run(s, q, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(q.name) + "/native").c_str(),
                                     [&q](benchmark::State& s) { run(s, q, true); })
            ->Unit(benchmark::kMillisecond);
    }
    // Medians of five runs unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions.data(), aggregates.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
