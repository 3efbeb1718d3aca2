// Payments benchmarks: opening the payments list of one contract (its rows out of 200,000, with
// the balance) and adding a payment (counter, change-log row, INSERT, list reopened), against the
// native baseline of decoding every value of Plati2.dbf with the table engine alone (what any
// lookup costs without an index). CPU times and ratios are printed at the end; nothing is
// asserted.
#include "benchcommon/benchmain.h"
#include "benchcommon/datafolder.h"
#include "benchcommon/tablewalk.h"
#include "benchcommon/timings.h"
#include "payments/paymentsregister.h"
#include "platform/scriptedinteraction.h"
#include "store/changelog.h"
#include "store/schema.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace Qt::Literals::StringLiterals;

struct Folder : bench::DataFolder {
    Folder()
        : DataFolder(options()) {
        env.logUser = u"BENCH - user"_s;
    }
    static datagen::Options options() {
        datagen::Options o;
        o.contracts = 20000;
        o.parcelsPerContract = 3;
        o.paymentYears = 5; // 10 rows a contract
        return o;
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

// CPU time of the whole process per iteration, measured around the benchmark's loop.
bench::Timings g_cpuSeconds;

payments::PaymentContract someContract() {
    payments::PaymentContract c;
    c.idcon = 10000;
    c.nrcon = u"10000"_s;
    c.datacon = QDate(2015, 3, 1);
    c.nume1 = u"POPESCU ION"_s;
    return c;
}

// The payments register over the generated folder, as the payments window holds it.
struct Session {
    Folder& f = folder();
    store::Database db{f.env.dataFolder};
    store::Settings settings{f.env};
    platform::ScriptedInteraction ui;
    payments::PaymentsRegister reg{db, f.env, settings, ui};
};

void BM_BareRead(benchmark::State& state) {
    Folder& f = folder();
    const bench::CpuClock clock;
    for (auto _ : state)
        bench::decodeEveryValue(f.env.dataFolder + u"/Plati2.DBF"_s);
    g_cpuSeconds.record(state, "read", clock.elapsed());
}

void BM_OpenPayments(benchmark::State& state) {
    Session session;
    payments::PaymentsRegister& reg = session.reg;
    const payments::PaymentContract contract = someContract();
    const bench::CpuClock clock;
    for (auto _ : state) {
        reg.ShowForContract(contract);
        benchmark::DoNotOptimize(reg.balance());
    }
    g_cpuSeconds.record(state, "open", clock.elapsed());
    state.counters["rows"] = reg.rows().rowCount();
}

void BM_AddPayment(benchmark::State& state) {
    Session s;
    payments::PaymentsRegister& reg = s.reg;
    reg.addLogEntry = [&s](const QString& text) {
        store::AddLogEntry(s.db, s.settings, s.f.env, text);
    };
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
    const bench::CpuClock clock;
    for (auto _ : state)
        reg.addPayment(editor);
    g_cpuSeconds.record(state, "add", clock.elapsed());
}

BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPayments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPayment)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [] {
        const Folder& f = folder();
        std::printf("folder: %d contracts, %d Plati2 rows\n", f.counts.contracts,
                    f.counts.payments);
        if (const auto read = g_cpuSeconds.seconds("read"))
            std::printf("bare read of Plati2.dbf: %.1f ms CPU\n", *read * 1000);
        for (const auto& [name, label] : {std::pair{"open", "open the payments of one contract"},
                                          std::pair{"add", "add a payment"}})
            if (const auto ratio = g_cpuSeconds.ratio(name, "read"))
                std::printf(
                    "%s: %.1f ms CPU (target under 100 ms), %.2fx the bare read (target 2x)\n",
                    label, *g_cpuSeconds.seconds(name) * 1000, *ratio);
    });
}
