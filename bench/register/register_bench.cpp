// Register benchmarks: ShowRegister (both tables loaded, filtered and indexed), the same two
// lists through plain SQL queries, one keystroke of the lessor search and a title sort, against
// the native baseline of decoding every value of the same rows with the table engine alone; and
// the same three as the clerk meets them in the real register window offscreen (model, proxy
// and view laid out and painted), against the logic alone. The ratios are printed at the end;
// nothing is asserted.
#include "benchcommon/tablewalk.h"
#include "contracts/contractregister.h"
#include "contracts/registerstatements.h"
#include "datagen/generator.h"
#include "platform/scriptedinteraction.h"
#include "ui/contracts/taddcon.h"
#include "ui/contracts/taddparc.h"
#include "ui/contracts/tevidente.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

using namespace Qt::Literals::StringLiterals;

struct Folder {
    QTemporaryDir dir;
    store::Environment env;
    Folder() {
        env.dataFolder = env.localDataFolder = dir.filePath(u"Data"_s);
        env.programFolder = dir.path();
        env.windowsFolder = dir.filePath(u"Win"_s);
        QDir().mkpath(env.dataFolder);
        QDir().mkpath(env.windowsFolder);
        datagen::Options o;
        o.contracts = 20000;
        o.parcelsPerContract = 3;
        datagen::generate(env.dataFolder, o);
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

std::map<std::string, double> g_seconds;

void record(benchmark::State& state, const char* name,
            std::chrono::steady_clock::duration elapsed) {
    g_seconds[name] = std::chrono::duration<double>(elapsed).count() / double(state.iterations());
}

void BM_PlainWalk(benchmark::State& state) {
    Folder& f = folder();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bench::decodeEveryValue(f.env.dataFolder + u"/Contract.DBF"_s);
        bench::decodeEveryValue(f.env.dataFolder + u"/Parcele.DBF"_s);
    }
    record(state, "walk", std::chrono::steady_clock::now() - start);
}

void BM_ShowRegister(benchmark::State& state) {
    Folder& f = folder();
    store::Database db(f.env.dataFolder);
    store::Settings settings(f.env);
    platform::ScriptedInteraction ui;
    contracts::ContractRegister reg(db, f.env, settings, ui);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        reg.ShowRegister();
    record(state, "open", std::chrono::steady_clock::now() - start);
}

// The same two lists through the general SQL path (every value through the SQL engine).
void BM_SqlQueries(benchmark::State& state) {
    Folder& f = folder();
    store::Database db(f.env.dataFolder);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            db.query(contracts::contractQuery(contracts::DefaultContractOrder)));
        benchmark::DoNotOptimize(db.query(contracts::parcelQuery(contracts::DefaultParcelOrder)));
    }
    record(state, "sql", std::chrono::steady_clock::now() - start);
}

// The register's logic over the generated folder, opened.
struct Logic {
    store::Database db{folder().env.dataFolder};
    store::Settings settings{folder().env};
    platform::ScriptedInteraction ui;
    contracts::ContractRegister reg{db, folder().env, settings, ui};
    Logic() { reg.ShowRegister(); }
};

void BM_Keystroke(benchmark::State& state) {
    Logic logic;
    contracts::ContractRegister& reg = logic.reg;
    contracts::RegisterFilter filter;
    const QString typed[] = {u"P"_s, u"PO"_s, u"POP"_s};
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        filter.nume1 = typed[i++ % 3];
        reg.Filtru(filter);
        benchmark::DoNotOptimize(reg.contractsShown());
    }
    record(state, "keystroke", std::chrono::steady_clock::now() - start);
}

// The logic of a title click: the loaded contracts sorted by the lessor, then by the number.
void BM_Sort(benchmark::State& state) {
    Logic logic;
    contracts::ContractRegister& reg = logic.reg;
    const QString fields[] = {u"NUME1"_s, u"NRCON"_s};
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        reg.sortContractsBy(fields[i++ % 2]);
    record(state, "sort", std::chrono::steady_clock::now() - start);
}

// The register window with its editors, as the program builds it.
struct Window {
    store::Database db{folder().env.dataFolder};
    store::Settings settings{folder().env};
    platform::ScriptedInteraction ui;
    store::AdminSettings admin;
    contracts::ContractRegister reg{db, folder().env, settings, ui};
    contracts::ContractChecks contractChecks{db, settings, ui};
    contracts::ParcelChecks parcelChecks{db, ui};
    TAddCon addCon{contractChecks, db, admin, ui};
    TAddParc addParc{parcelChecks, db, ui};
    TEvidente window{reg, addCon, addParc, ui};

    // What reaches the screen after an action: pending events, the layout and one paint.
    void frame() {
        QCoreApplication::processEvents();
        window.repaint();
    }
    int column(const QString& field) {
        const auto& columns = reg.contractModel()->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == field)
                return c;
        return 0;
    }
};

void BM_WindowOpen(benchmark::State& state) {
    Window w;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        w.window.ShowRegister();
        w.frame();
    }
    record(state, "window open", std::chrono::steady_clock::now() - start);
}

void key(QWidget* target, int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// A "P" typed into the lessor search, then taken back: two keystrokes an iteration.
void BM_WindowKeystroke(benchmark::State& state) {
    Window w;
    w.window.ShowRegister();
    w.frame();
    auto* edit = w.window.findChild<QComboBox*>(u"Nume1F"_s)->lineEdit();
    edit->setFocus();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        key(edit, Qt::Key_P, u"P"_s);
        w.frame();
        key(edit, Qt::Key_Backspace, QString());
        w.frame();
    }
    record(state, "window keystroke", (std::chrono::steady_clock::now() - start) / 2);
}

void BM_WindowSort(benchmark::State& state) {
    Window w;
    w.window.ShowRegister();
    w.frame();
    auto* header = w.window.findChild<QTableView*>(u"SMDBGrid3"_s)->horizontalHeader();
    const int columns[] = {w.column(u"NUME1"_s), w.column(u"NRCON"_s)};
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Q_EMIT header->sectionClicked(columns[i++ % 2]);
        w.frame();
    }
    record(state, "window sort", std::chrono::steady_clock::now() - start);
}

BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_seconds.count("walk") && g_seconds.count("open"))
        std::printf("open register: %.3f s (target under 0.3 s), %.2fx a plain walk of the rows\n",
                    g_seconds["open"], g_seconds["open"] / g_seconds["walk"]);
    if (g_seconds.count("walk") && g_seconds.count("sql"))
        std::printf("both lists through SQL: %.3f s, %.2fx a plain walk of the rows\n",
                    g_seconds["sql"], g_seconds["sql"] / g_seconds["walk"]);
    if (g_seconds.count("keystroke"))
        std::printf("keystroke in Nume1F: %.2f ms (target under one 16 ms frame)\n",
                    g_seconds["keystroke"] * 1000);
    // The window as the clerk feels it, against its logic alone.
    const std::pair<const char*, const char*> pairs[] = {
        {"window open", "open"}, {"window keystroke", "keystroke"}, {"window sort", "sort"}};
    for (const auto& [window, logic] : pairs)
        if (g_seconds.count(window) && g_seconds.count(logic))
            std::printf("%s: %.2f ms (logic alone %.2f ms), %.2fx the logic\n", window,
                        g_seconds[window] * 1000, g_seconds[logic] * 1000,
                        g_seconds[window] / g_seconds[logic]);
    return 0;
}
