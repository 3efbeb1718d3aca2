// Payment report benchmarks: each payment, contract and parcel report filled into its workbook (not
// saved), against its statements alone (the rows it fills, through the same work tables), on a
// generated folder of 20,000 contracts (60,000 parcels, 200,000 payment rows) and one of
// 100,000, so that the growth shows whether a report stays linear in the data. Physical blocks
// are renumbered to 200 so that the block report fits its sheet. Nothing is asserted.
#include "datagen/generator.h"
#include "platform/scriptedinteraction.h"
#include "reports/auditreport.h"
#include "reports/blockslip.h"
#include "reports/declaration112.h"
#include "reports/lessorsummary.h"
#include "reports/parcelsummary.h"
#include "reports/paymentsummary.h"
#include "reports/productpaymentslip.h"
#include "reports/rentpaymentslip.h"
#include "reports/tarlaslip.h"
#include "store/files.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

// Times report code and prints comparison tables. main walks reportsTable and registers BM_Report
// for the sides and sizes wanted. A benchmark takes its generated data from folder, opens a fresh
// Run on it, calls the chosen step and stores seconds in g_runs and g_wall, or the reason in
// g_refused when the step throws. Once the benchmarks have run, main reduces the stored times to
// medians and prints ratios from them. The dates are fixed, so the same rows are selected whatever
// day it runs, and Today and Year must stay above the choices that are initialised from them.
const QDate Today(2020, 6, 1);
constexpr int Year = 2018;

// A generated data set in a temporary directory that is deleted with the object. It keeps no open
// database: the one in the constructor closes when the constructor ends, and a Run opens its own
// on the same folder.
struct Folder {
    QTemporaryDir dir;
    store::Environment env;
    datagen::Counts counts;
    explicit Folder(int contracts) {
        env.dataFolder = env.localDataFolder = dir.filePath(u"Data"_s);
        env.programFolder = env.tempFolder = env.windowsFolder = dir.path();
        // QTemporaryDir makes only its own directory, so the Data folder inside it has to be
        // created before the generator receives the path.
        QDir().mkpath(env.dataFolder);
        datagen::Options o;
        o.contracts = contracts;
        o.parcelsPerContract = 3;
        o.paymentYears = 5; // 10 Plati2 rows a contract
        counts = datagen::generate(env.dataFolder, o);
        store::Database db(env.dataFolder);
        // The remainder is 0 to 199 for block numbers that are not negative, so the result is 1 to
        // 200: block 450 becomes 51, and block 200 becomes 1.
        db.execute(u"UPDATE Parcele SET BLOCF = 1 + BLOCF % 200"_s);
    }
};

// Generates a size on its first request and returns the same object afterwards, so the sides of a
// report are measured on the same data. BM_Report calls this before it reads the clocks, which
// keeps generation out of the times.
Folder& folder(int contracts) {
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& f = folders[contracts];
    if (!f)
        f = std::make_unique<Folder>(contracts);
    return *f;
}

// CPU seconds of each run, by report, part ("report", "statements" or "single") and folder size.
std::map<std::string, std::map<std::string, std::map<int, std::vector<double>>>> g_runs;
// The same in wall seconds: the commits' waits for the disk show here.
std::map<std::string, std::map<std::string, std::map<int, std::vector<double>>>> g_wall;

// Takes a copy because sorting reorders the values. Five runs give the third smallest; an even
// count gives the upper of the two middle values, so 1, 2, 3, 4 gives 3. No runs give 0.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
// The message of the exception that stopped a step, by report and contract count. The part is not
// in the key, so a later refusal at the same size replaces the earlier one.
std::map<std::string, std::map<int, std::string>> g_refused;

// What a step works with, made anew for each benchmark. The members are initialised in the order
// they are declared, so ui has to stay above engine, whose constructor receives it.
struct Run {
    Folder& f;
    store::Database db;
    platform::ScriptedInteraction ui;
    store::AdminSettings admin;
    reports::TExportXLSModel engine;
    explicit Run(Folder& folder)
        : f(folder)
        , db(folder.env.dataFolder)
        , engine(ui, folder.env.programFolder) {}
};

using Step = std::function<void(Run&)>;

// One row of the table. An empty single means that there is no one-statement peer, and main tests
// it to decide both the number of turns and whether to register that part.
struct Report {
    const char* name;
    Step report;      // the whole report into the open workbook
    Step statements;  // its statements alone
    Step single = {}; // one SQL statement computing the same numbers, when there is one
};

const reports::PaymentSlipChoices SlipChoices{{}, {}, Year, 1, 999999};
const reports::Declaration112Choices DeclarationChoices{
    QDate(Year, 1, 1), QDate(Year, 12, 31), {}, {}, 0};
const reports::ProductSlipChoices ProductChoices{Year, u"SC CEREALCOM SA"_s};
// Holds the same lessee name as ProductChoices. The block report's statement filters NUME2 on it,
// so it decides which contracts are counted.
const reports::BlockSlipChoices BlockChoices{u"SC CEREALCOM SA"_s, {}, {}, Today};

// The lambdas registered in main hold references to these elements, so the table is static and
// must not change while the benchmarks run.
const std::vector<Report>& reportsTable() {
    using namespace reports;
    static const std::vector<Report> table{
        {"d112",
         [](Run& r) {
             Declaratia112(r.engine, r.db, r.f.env, DeclarationChoices, r.admin, r.ui);
             // The close belongs to the step and so is counted in the report's time. It also
             // leaves the engine without an open workbook, should the step run again on the same
             // Run.
             r.engine.close();
         },
         [](Run& r) { declaration112Rows(r.db, r.f.env, DeclarationChoices, r.admin, r.ui); }},
        {"borderou-plati",
         [](Run& r) {
             BorderouPlati(r.engine, r.db, r.f.env, SlipChoices, r.admin, r.ui);
             r.engine.close();
         },
         [](Run& r) { rentPaymentSlipRows(r.db, r.f.env, SlipChoices, r.admin, r.ui); },
         [](Run& r) {
             // The work table's rows and their three updates as one SELECT on the contracts.
             r.db.query(
                 u"SELECT IDCON, NRCON, NRCPER, DATACON, TIPPLATA, TIPPLATA AS UM, SUPRAFT, NUME1, "
                 "ADRESA1, LOC1, JUD1, TRIM(TRIM(ADRESA1) || CASE WHEN TRIM(LOC1) <> '' THEN ' "
                 "loc.' || TRIM(LOC1) ELSE '' END || CASE WHEN TRIM(JUD1) <> '' THEN ' jud.' || "
                 "TRIM(JUD1) ELSE '' END) AS ADRESA, CNP1, CASE WHEN UPPER(TIPPLATA) IN (?, ?) "
                 "THEN SUPRAFT * VALOARE ELSE VALOARE END AS VALOARE, SUBSTR(CISERIA || ' ' || "
                 "CINR, 1, 15) AS CI, CASE WHEN UPPER(TIPPLATA) = ? THEN ? ELSE 1 END AS PRETU "
                 "FROM Contract WHERE TIPCON = ? AND DATACON <= ? AND EXPIRA > ? AND NRCON >= ? "
                 "AND NRCON <= ? ORDER BY TIPPLATA, NRCON, NRCPER, DATACON"_s,
                 {u"KG/HA"_s, u"LEI"_s, u"KG/HA"_s,
                  double(r.admin.wheatPrice) / store::AdminSettings::FixedPointScale, u"ARENDA"_s,
                  QDate(Year, 6, 1), QDate(Year, 1, 1), SlipChoices.from, SlipChoices.to});
         }},
        {"centralizator-plati",
         [](Run& r) {
             Centralizatorplati(r.engine, r.db, r.f.env, SlipChoices, Today);
             r.engine.close();
         },
         [](Run& r) { paymentSummaryRows(r.db, SlipChoices); }},
        {"borderou-produse",
         [](Run& r) {
             const store::Environment& env = r.f.env;
             // This report needs another engine type than the one in Run, so it is made inside the
             // step and its construction is timed too. The callback holds env by reference, which
             // is sound because the Folder outlives the step.
             TExpXLSOLE engine(r.ui, [&env](const QString& base, const QString& ext) {
                 return store::MakeTempFileName(env, base, ext);
             });
             BorderouPlatipeproduse(engine, r.db, r.f.env, ProductChoices, false, r.ui);
         },
         [](Run& r) { productSlipBlocks(r.db, r.f.env, ProductChoices, r.ui); }},
        {"curtea-de-conturi",
         [](Run& r) {
             RaportCurteadeConturi(r.engine, r.db, r.f.env, u"U"_s, Today.addMonths(-6), Today);
             r.engine.close();
         },
         [](Run& r) {
             // Selects contracts that overlap the period from 1 December 2019 to 1 June 2020, both
             // ends included. One that expired on 30 November 2019 is left out; one dated 1 June
             // 2020 is kept.
             r.db.query(u"SELECT * FROM Contract WHERE EXPIRA >= ? AND DATACON <= ? AND TIPCON "
                        "= ?"_s,
                        {Today.addMonths(-6), Today, u"ARENDA"_s});
         }},
        {"centralizator-parcele",
         [](Run& r) {
             ListedupaArendasArendator(r.engine, r.db, r.f.env, Today, r.ui);
             r.engine.close();
         },
         [](Run& r) {
             // The lessees are queried first, as an argument, so this side's time covers both
             // calls.
             parcelSummaryRows(r.db, r.f.env, parcelSummaryLessees(r.db, Today), Today, r.ui);
         }},
        {"borderou-tarlale",
         [](Run& r) {
             BorderouContracteTarlale(r.engine, r.db, r.f.env, Today, r.ui);
             r.engine.close();
         },
         [](Run& r) {
             // The call takes this list as an argument; nothing here reads it afterwards.
             QStringList tarlas;
             tarlaSlipRows(r.db, r.f.env, Today, tarlas, r.ui);
         }},
        {"borderou-blocuri",
         [](Run& r) {
             BorderouContracteBlocurifizice(r.engine, r.db, r.f.env, u"U"_s, BlockChoices, r.ui);
             r.engine.close();
         },
         [](Run& r) {
             // Gives one row for each pair of contract and block: a contract with two parcels in
             // block 7 and one in block 9 yields two rows. The values follow the order of the
             // placeholders, with Today given twice to keep contracts in force on that day.
             r.db.query(u"SELECT C.IDCON, P.BLOCF, SUM(P.SUPRAF) FROM Parcele P JOIN Contract C "
                        "ON C.IDCON = P.IDCON WHERE C.DATACON <= ? AND C.EXPIRA >= ? AND C.NUME2 "
                        "= ? GROUP BY C.IDCON, P.BLOCF"_s,
                        {Today, Today, BlockChoices.lessee});
         }},
        {"centralizator-arendatori",
         [](Run& r) {
             Centralizatorpearendatori(r.engine, r.db, r.f.env, Today);
             r.engine.close();
         },
         [](Run& r) {
             // Grouping by CNP1 as well as by name keeps two people of the same name in separate
             // rows.
             r.db.query(u"SELECT NUME1, CNP1, SUM(SUPRAFT), SUM(VALOARE) FROM Contract WHERE "
                        "DATACON <= ? AND EXPIRA >= ? GROUP BY NUME1, CNP1 ORDER BY NUME1"_s,
                        {Today, Today});
         }},
    };
    return table;
}

enum class Part { Report, Statements, Single };
// Indexed by the value of Part, so the order must match the enum. The texts are also the keys
// under which main looks up the times, so a change here must be made there too.
const char* const PartNames[] = {"report", "statements", "single"};

// Runs one side of a report at one size. Both clocks enclose the whole loop, and the totals are
// divided by the iterations.
void BM_Report(benchmark::State& state, const Report& report, Part part) {
    const int contracts = int(state.range(0));
    // Opening the database and making the engine happen before the clocks start, so only the step
    // is measured.
    Run run(folder(contracts));
    const Step& step = part == Part::Report       ? report.report
                       : part == Part::Statements ? report.statements
                                                  : report.single;
    const std::clock_t start = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Catching here keeps one refused report from ending the program and losing the times of
        // the others.
        try {
            step(run);
        } catch (const std::exception& e) {
            // A report the sheet cannot hold (65,536 rows) is refused; it has no time.
            g_refused[report.name][contracts] = e.what();
            // Returning at once skips the lines that store times, so main finds no entry for this
            // size, not a misleading short time.
            state.SkipWithError(e.what());
            return;
        }
    }
    g_runs[report.name][PartNames[int(part)]][contracts].push_back(
        double(std::clock() - start) / CLOCKS_PER_SEC / double(state.iterations()));
    g_wall[report.name][PartNames[int(part)]][contracts].push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() /
        double(state.iterations()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A report with a one-statement peer runs both sides by turns, five times each, so that the
    // load of the machine falls on both alike.
    for (const Report& r : reportsTable()) {
        // Only a report with a peer is repeated; the others run once, and their median is that
        // single value.
        const int repetitions = r.single ? 5 : 1;
        for (int size : {20000, 100000}) {
            for (int i = 0; i < repetitions; ++i) {
                for (Part part : {Part::Statements, Part::Single, Part::Report}) {
                    if (part == Part::Single && !r.single)
                        continue;
                    // The whole report is registered in the last turn alone. With five turns, i
                    // from 0 to 3 is skipped and i = 4 registers it, so its figure is one run
                    // while the statements have five.
                    if (part == Part::Report && i + 1 < repetitions)
                        continue;
                    // The same name is registered again in every turn, because the library's own
                    // repetitions would run back to back and not alternate the sides. One
                    // iteration stops it from choosing a count itself. The part is captured by
                    // value since the loop variable is gone by the time the benchmark runs.
                    benchmark::RegisterBenchmark(
                        (std::string(r.name) + "/" + PartNames[int(part)]).c_str(),
                        [&r, part](benchmark::State& s) { BM_Report(s, r, part); })
                        ->Arg(size)
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(1)
                        ->Repetitions(1);
                }
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("%-26s %12s %12s %8s %10s\n", "report", "CPU 20k ms", "statements", "ratio",
                "100k/20k");
    std::map<std::string, std::map<std::string, std::map<int, double>>> cpu, wall; // medians
    for (const auto& [name, parts] : g_runs)
        for (const auto& [part, sizes] : parts)
            for (const auto& [size, runs] : sizes)
                cpu[name][part][size] = median(runs);
    for (const auto& [name, parts] : g_wall)
        for (const auto& [part, sizes] : parts)
            for (const auto& [size, runs] : sizes)
                wall[name][part][size] = median(runs);
    for (auto& [name, parts] : cpu) {
        auto& whole = parts["report"];
        auto& alone = parts["statements"];
        // A report that was refused at the small size, or left out by a command-line filter, has
        // no base for either ratio and gets no row.
        if (!whole.count(20000))
            continue;
        const double ratio = alone[20000] > 0 ? whole[20000] / alone[20000] : 0;
        // Stays 0 when the large size has no time. A report that takes 0.2 s and then 1.0 s shows
        // 5.00x, which is linear for five times the contracts.
        const double growth =
            whole.count(100000) && whole[20000] > 0 ? whole[100000] / whole[20000] : 0;
        std::printf("%-26s %12.1f %12.1f %7.2fx %9.2fx (linear: 5x)\n", name.c_str(),
                    whole[20000] * 1000, alone[20000] * 1000, ratio, growth);
    }
    std::printf("\n%-26s %10s %10s %8s %10s %10s %8s\n", "statements / one statement", "20k ms",
                "single", "ratio", "100k ms", "single", "ratio");
    // Prints the processor rows first and the wall rows after them; comparing the pointer with cpu
    // chooses the label.
    for (auto* figures : {&cpu, &wall}) {
        for (auto& [name, parts] : *figures) {
            auto& alone = parts["statements"];
            auto& single = parts["single"];
            if (!single.count(20000) || !alone.count(20000))
                continue;
            // Statements over the single statement, so 0.3 s against 0.1 s prints 3.00x: above 1
            // the single statement is faster. A missing or zero divisor gives 0.
            const auto ratio = [&](int size) {
                return single.count(size) && single[size] > 0 ? alone[size] / single[size] : 0;
            };
            std::printf("%-26s %10.1f %10.1f %7.2fx %10.1f %10.1f %7.2fx (medians of 5, %s)\n",
                        name.c_str(), alone[20000] * 1000, single[20000] * 1000, ratio(20000),
                        alone[100000] * 1000, single[100000] * 1000, ratio(100000),
                        figures == &cpu ? "CPU" : "wall");
        }
    }
    for (const auto& [name, sizes] : g_refused)
        for (const auto& [contracts, why] : sizes)
            std::printf("%s at %d contracts: refused: %s\n", name.c_str(), contracts, why.c_str());
    return 0;
}
