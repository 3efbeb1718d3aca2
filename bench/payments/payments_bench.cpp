// Payments benchmarks: opening the payments list of one contract (its rows out of 200,000, with
// the balance) and adding a payment (counter, change-log row, INSERT, list reopened), against the
// native baseline of decoding every value of Plati2.dbf with the table engine alone (what any
// lookup costs without an index). CPU times and ratios are printed at the end; nothing is
// asserted.
#include "datagen/generator.h"
#include "dbf/table.h"
#include "payments/paymentsregister.h"
#include "platform/scriptedinteraction.h"
#include "store/changelog.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>

namespace {

using namespace Qt::Literals::StringLiterals;

struct Folder {
    QTemporaryDir dir;
    store::Environment env;
    datagen::Counts counts;
    Folder() {
        env.dataFolder = env.localDataFolder = dir.filePath(u"Data"_s);
        env.programFolder = dir.path();
        env.windowsFolder = dir.filePath(u"Win"_s);
        env.logUser = u"BENCH - user"_s;
        QDir().mkpath(env.dataFolder);
        QDir().mkpath(env.windowsFolder);
        datagen::Options o;
        o.contracts = 20000;
        o.parcelsPerContract = 3;
        o.paymentYears = 5; // 10 rows a contract
        counts = datagen::generate(env.dataFolder, o);
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

std::map<std::string, double> g_cpuSeconds;

// CPU time of the whole process per iteration, measured around the benchmark's loop.
struct CpuClock {
    std::clock_t start = std::clock();
    void record(benchmark::State& state, const char* name) const {
        g_cpuSeconds[name] =
            double(std::clock() - start) / CLOCKS_PER_SEC / double(state.iterations());
    }
};

payments::PaymentContract someContract() {
    payments::PaymentContract c;
    c.idcon = 10000;
    c.nrcon = u"10000"_s;
    c.datacon = QDate(2015, 3, 1);
    c.nume1 = u"POPESCU ION"_s;
    return c;
}

void BM_BareRead(benchmark::State& state) {
    Folder& f = folder();
    const CpuClock clock;
    for (auto _ : state) {
        dbf::Table t((f.env.dataFolder + u"/Plati2.DBF"_s).toStdString());
        std::vector<char> buffer;
        const std::uint32_t n = t.recordCount();
        const int fields = int(t.fields().size());
        for (std::uint32_t first = 0; first < n;) {
            const std::uint32_t got = t.readRaw(first, 4096, buffer);
            for (std::uint32_t r = 0; r < got; ++r) {
                const char* rec = buffer.data() + std::size_t(r) * t.recordLength();
                if (dbf::Table::isDeleted(rec))
                    continue;
                for (int i = 0; i < fields; ++i)
                    benchmark::DoNotOptimize(t.decode(rec, i));
            }
            if (got == 0)
                break;
            first += got;
        }
    }
    clock.record(state, "read");
}

void BM_OpenPayments(benchmark::State& state) {
    Folder& f = folder();
    store::Database db(f.env.dataFolder);
    store::Settings settings(f.env);
    platform::ScriptedInteraction ui;
    payments::PaymentsRegister reg(db, f.env, settings, ui);
    const payments::PaymentContract contract = someContract();
    const CpuClock clock;
    for (auto _ : state) {
        reg.ShowForContract(contract);
        benchmark::DoNotOptimize(reg.balance());
    }
    clock.record(state, "open");
    state.counters["rows"] = reg.rows().rowCount();
}

void BM_AddPayment(benchmark::State& state) {
    Folder& f = folder();
    store::Database db(f.env.dataFolder);
    store::Settings settings(f.env);
    platform::ScriptedInteraction ui;
    payments::PaymentsRegister reg(db, f.env, settings, ui);
    reg.addLogEntry = [&](const QString& text) { store::AddLogEntry(db, settings, f.env, text); };
    reg.ShowForContract(someContract());
    payments::PaymentValues v;
    v.kind = u"ORDIN DE PLATA"_s;
    v.kindIndex = 1;
    v.number = u"OP 1"_s;
    v.date = QDate(2024, 11, 3);
    v.year = u"2024"_s;
    v.amount = u"150"_s;
    const auto editor = [&v](bool, const std::optional<payments::PaymentValues>&, const QString&) {
        return std::optional<payments::PaymentValues>(v);
    };
    const CpuClock clock;
    for (auto _ : state)
        reg.addPayment(editor);
    clock.record(state, "add");
}

BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPayments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPayment)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Folder& f = folder();
    std::printf("folder: %d contracts, %d Plati2 rows\n", f.counts.contracts, f.counts.payments);
    const double read = g_cpuSeconds["read"];
    if (read > 0)
        std::printf("bare read of Plati2.dbf: %.1f ms CPU\n", read * 1000);
    for (const auto& [name, label] : {std::pair{"open", "open the payments of one contract"},
                                      std::pair{"add", "add a payment"}})
        if (g_cpuSeconds.count(name) && read > 0)
            std::printf("%s: %.1f ms CPU (target under 100 ms), %.2fx the bare read (target 2x)\n",
                        label, g_cpuSeconds[name] * 1000, g_cpuSeconds[name] / read);
    return 0;
}
