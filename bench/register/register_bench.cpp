// Register benchmarks at 20,000 and 100,000 contracts (three parcels each): the register's logic
// alone (ShowRegister with the search lists, one keystroke of the lessor search, a title sort,
// the next contract made current with its parcels, a contract changed with the search lists
// made again) beside the same as the clerk meets it in
// the real register window offscreen (models, views, layout and the paint that follows), and
// the plain walk of the same rows through the table engine as the native baseline of opening.
// Also the first show of a search combo box with 1,000 and 20,000 names, and the memory a fresh
// process holds with the window open on 100,000 contracts against the same window on an empty
// register (the process runs this program again, so that the data generation and the other
// benchmarks leave nothing behind in it). CPU time, medians of five runs; the table is printed at
// the end; nothing is asserted.
#include "benchcommon/datafolder.h"
#include "benchcommon/tablewalk.h"
#include "contracts/contractregister.h"
#include "platform/scriptedinteraction.h"
#include "ui/contracts/taddcon.h"
#include "ui/contracts/taddparc.h"
#include "ui/contracts/tevidente.h"
#include "ui/widgets/fieldhelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

bench::DataFolder& folder(int contracts) {
    static std::map<int, std::unique_ptr<bench::DataFolder>> folders;
    auto& f = folders[contracts];
    if (!f) {
        datagen::Options o;
        o.contracts = contracts;
        o.parcelsPerContract = 3;
        o.paymentYears = 0; // the register does not read payments
        o.distinctNames = true;
        f = std::make_unique<bench::DataFolder>(o);
    }
    return *f;
}

// A line of /proc/self/status in MiB ("VmHWM", "VmRSS").
double statusMiB(const char* key) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void BM_PlainWalk(benchmark::State& state) {
    const store::Environment& env = folder(int(state.range(0))).env;
    for (auto _ : state) {
        bench::decodeEveryValue(env.dataFolder + u"/Contract.DBF"_s);
        bench::decodeEveryValue(env.dataFolder + u"/Parcele.DBF"_s);
    }
}

// The register's logic over a generated folder.
struct Logic {
    explicit Logic(int contracts)
        : Logic(folder(contracts).env) {}
    explicit Logic(const store::Environment& e)
        : env(e) {}
    const store::Environment& env;
    store::Database db{env.dataFolder};
    store::Settings settings{env};
    platform::ScriptedInteraction ui;
    contracts::ContractRegister reg{db, env, settings, ui};
};

// A contract editor that saves the loaded values with another remark each time.
contracts::ContractRegister::ContractEditor remarking() {
    return
        [n = 0](const QString&, const contracts::FieldValues& loaded, const QStringList&) mutable {
            contracts::FieldValues v = loaded;
            v.insert(u"OBS"_s, u"Verificat %1"_s.arg(++n % 2));
            return std::optional<contracts::FieldValues>(v);
        };
}

void BM_Open(benchmark::State& state) {
    Logic logic(int(state.range(0)));
    for (auto _ : state) {
        logic.reg.ShowRegister();
        benchmark::DoNotOptimize(logic.reg.filterLists());
    }
}

void BM_Keystroke(benchmark::State& state) {
    Logic logic(int(state.range(0)));
    logic.reg.ShowRegister();
    contracts::RegisterFilter filter;
    const QString typed[] = {u"P"_s, QString()};
    int i = 0;
    for (auto _ : state) {
        filter.nume1 = typed[i++ % 2];
        logic.reg.Filtru(filter);
        benchmark::DoNotOptimize(logic.reg.contractsShown());
    }
}

// A title click: by the lessor, then by the number.
void BM_Sort(benchmark::State& state) {
    Logic logic(int(state.range(0)));
    logic.reg.ShowRegister();
    const QString fields[] = {u"NUME1"_s, u"NRCON"_s};
    int i = 0;
    for (auto _ : state)
        logic.reg.sortContractsBy(fields[i++ % 2]);
}

// The next contract made current (and its parcels read), one after the other from the top.
void BM_NextContract(benchmark::State& state) {
    Logic logic(int(state.range(0)));
    logic.reg.ShowRegister();
    int row = 0;
    for (auto _ : state) {
        logic.reg.setCurrentContractRow(row++ % logic.reg.contractsShown());
        benchmark::DoNotOptimize(logic.reg.currentParcels());
    }
}

void BM_Edit(benchmark::State& state) {
    Logic logic(int(state.range(0)));
    logic.reg.ShowRegister();
    const auto editor = remarking();
    for (auto _ : state) {
        logic.reg.changeContract(editor);
        benchmark::DoNotOptimize(logic.reg.filterLists());
    }
}

// The register window with its editors, as the program builds it.
struct Window : Logic {
    explicit Window(int contracts)
        : Logic(contracts) {}
    explicit Window(const store::Environment& e)
        : Logic(e) {}
    store::AdminSettings admin;
    contracts::ContractChecks contractChecks{db, settings, ui};
    contracts::ParcelChecks parcelChecks{db, ui};
    TAddCon addCon{contractChecks, db, admin, ui};
    TAddParc addParc{parcelChecks, db, ui};
    TEvidente window{reg, addCon, addParc, ui};

    // What reaches the screen after an action: the pending events with the paint they ask for.
    static void frame() { QCoreApplication::processEvents(); }
    int column(const QString& field) {
        const auto& columns = reg.contractModel()->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == field)
                return c;
        return 0;
    }
    void open() {
        window.ShowRegister();
        frame();
    }
};

void key(QWidget* target, int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void BM_WindowOpen(benchmark::State& state) {
    Window w(int(state.range(0)));
    for (auto _ : state)
        w.open();
}

// In the fresh process: the window opened once on the installation in `root` (on its last
// contract), and moved up ten contracts (their parcels read through the lookup index); prints the
// resident and peak memory and the heap in use, in MiB. With `picture`, the window is also saved
// there as a PNG.
int residentOfOpenWindow(const QString& root, const QString& picture) {
    store::Environment env;
    env.dataFolder = env.localDataFolder = root + u"/Data"_s;
    env.programFolder = root;
    env.windowsFolder = root + u"/Win"_s;
    Window w(env);
    w.open();
    auto* grid = w.window.findChild<QTableView*>(u"SMDBGrid3"_s);
    grid->setFocus();
    for (int i = 0; i < 10; ++i) {
        key(grid, Qt::Key_Up, QString());
        w.frame();
    }
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%.1f %.1f %.1f\n", statusMiB("VmRSS"), statusMiB("VmHWM"),
                double(heap.uordblks + heap.hblkhd) / (1024 * 1024));
    if (!picture.isEmpty() && !w.window.grab().save(picture))
        return 1;
    return 0;
}

// The figures residentOfOpenWindow() prints, from a fresh process on `contracts` contracts.
struct Resident {
    double now = -1, peak = -1, heap = -1;
};
Resident residentOf(const char* program, int contracts) {
    QProcess child;
    child.start(QString::fromLocal8Bit(program),
                {u"--resident-of"_s, folder(contracts).dir.path()});
    Resident r;
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return r;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() == 3) {
        r.now = figures[0].toDouble();
        r.peak = figures[1].toDouble();
        r.heap = figures[2].toDouble();
    }
    return r;
}

// A "P" typed into the lessor search, then taken back: each one keystroke with its paint.
void BM_WindowKeystroke(benchmark::State& state) {
    Window w(int(state.range(0)));
    w.open();
    auto* edit = w.window.findChild<QComboBox*>(u"Nume1F"_s)->lineEdit();
    edit->setFocus();
    int i = 0;
    for (auto _ : state) {
        if (i++ % 2 == 0)
            key(edit, Qt::Key_P, u"P"_s);
        else
            key(edit, Qt::Key_Backspace, QString());
        w.frame();
    }
}

// The Down key in the contract grid, with the parcels of the contract it goes to and the paint.
void BM_WindowNextContract(benchmark::State& state) {
    Window w(int(state.range(0)));
    w.open();
    auto* grid = w.window.findChild<QTableView*>(u"SMDBGrid3"_s);
    grid->setFocus();
    grid->selectRow(0);
    w.frame();
    for (auto _ : state) {
        key(grid, Qt::Key_Down, QString());
        w.frame();
    }
}

void BM_WindowSort(benchmark::State& state) {
    Window w(int(state.range(0)));
    w.open();
    auto* header = w.window.findChild<QTableView*>(u"SMDBGrid3"_s)->horizontalHeader();
    const int columns[] = {w.column(u"NUME1"_s), w.column(u"NRCON"_s)};
    int i = 0;
    for (auto _ : state) {
        Q_EMIT header->sectionClicked(columns[i++ % 2]);
        w.frame();
    }
}

// What "Modifica Contract" does once its editor is saved: the change, the search lists again.
void BM_WindowEdit(benchmark::State& state) {
    Window w(int(state.range(0)));
    w.open();
    const auto editor = remarking();
    for (auto _ : state) {
        w.reg.changeContract(editor);
        w.window.ReloadFilterLists();
        w.frame();
    }
}

// An editable search combo box with `range(0)` distinct names, shown for the first time with
// its list dropped down.
void BM_ComboFirstShow(benchmark::State& state) {
    QStringList names;
    for (int i = 0; i < state.range(0); ++i)
        names.append(u"POPESCU ȘTEFAN-%1 AL LUI ION"_s.arg(i));
    for (auto _ : state) {
        state.PauseTiming();
        auto combo = std::make_unique<QComboBox>();
        combo->setEditable(true);
        ui::fitLongItems(combo.get());
        combo->addItems(names);
        state.ResumeTiming();
        combo->show();
        QCoreApplication::processEvents();
        combo->showPopup();
        QCoreApplication::processEvents();
        combo->hidePopup();
        state.PauseTiming();
        combo.reset();
        state.ResumeTiming();
    }
}

// Five runs unless REGISTER_BENCH_RUNS says otherwise (one, for profiling).
const int Runs = qEnvironmentVariableIsSet("REGISTER_BENCH_RUNS")
                     ? std::max(1, qEnvironmentVariableIntValue("REGISTER_BENCH_RUNS"))
                     : 5;

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(Runs);
    b->ReportAggregatesOnly(true);
}

BENCHMARK(BM_PlainWalk)->Apply(sizes);
BENCHMARK(BM_Open)->Apply(sizes);
BENCHMARK(BM_Keystroke)->Apply(sizes);
BENCHMARK(BM_Sort)->Apply(sizes);
BENCHMARK(BM_NextContract)->Apply(sizes);
BENCHMARK(BM_Edit)->Apply(sizes);
BENCHMARK(BM_WindowOpen)->Apply(sizes);
BENCHMARK(BM_WindowKeystroke)->Apply(sizes);
BENCHMARK(BM_WindowSort)->Apply(sizes);
BENCHMARK(BM_WindowNextContract)->Apply(sizes);
BENCHMARK(BM_WindowEdit)->Apply(sizes);
BENCHMARK(BM_ComboFirstShow)
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Runs)
    ->ReportAggregatesOnly(true);

// The console output, keeping the median CPU time of every benchmark by its name with the
// argument ("BM_Open/20000").
class Medians : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Aggregate &&
                r.aggregate_name == "median")
                seconds[r.run_name.function_name + "/" + r.run_name.args] =
                    r.GetAdjustedCPUTime() / 1000; // milliseconds
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--resident-of")
        return residentOfOpenWindow(QString::fromLocal8Bit(argv[2]),
                                    argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    benchmark::Initialize(&argc, argv);
    Medians medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();
    const auto ms = [&](const std::string& name) {
        const auto it = medians.seconds.find(name);
        return it == medians.seconds.end() ? -1.0 : it->second * 1000;
    };
    std::printf("\nmedian CPU time      window (ms)   logic alone (ms)   window / logic\n");
    const std::pair<const char*, const char*> pairs[] = {{"open", "Open"},
                                                         {"keystroke", "Keystroke"},
                                                         {"title sort", "Sort"},
                                                         {"next row", "NextContract"},
                                                         {"edit", "Edit"}};
    for (const int n : {20000, 100000})
        for (const auto& [what, name] : pairs) {
            const std::string arg = "/" + std::to_string(n);
            const double window = ms("BM_Window" + std::string(name) + arg);
            const double logic = ms("BM_" + std::string(name) + arg);
            if (window >= 0 && logic > 0)
                std::printf("%-10s %6dk  %10.2f   %16.2f   %13.2fx\n", what, n / 1000, window,
                            logic, window / logic);
        }
    for (const int n : {20000, 100000}) {
        const std::string arg = "/" + std::to_string(n);
        const double open = ms("BM_WindowOpen" + arg), walk = ms("BM_PlainWalk" + arg);
        if (open >= 0 && walk > 0)
            std::printf("window open at %dk: %.2fx a plain walk of the rows (%.1f ms)\n", n / 1000,
                        open / walk, walk);
    }
    const double small = ms("BM_ComboFirstShow/1000"), large = ms("BM_ComboFirstShow/20000");
    if (small > 0 && large >= 0)
        std::printf("combo first show: %.2f ms with 1k names, %.2f ms with 20k (%.2fx)\n", small,
                    large, large / small);
    const Resident full = residentOf(argv[0], 100000), empty = residentOf(argv[0], 0);
    if (full.now > 0 && empty.now > 0)
        std::printf("a fresh process with the window open on 100k contracts: %.0f MiB resident "
                    "(peak %.0f, heap in use %.0f); on an empty register: %.0f MiB (peak %.0f, "
                    "heap %.0f); the 100k register's share: %.0f MiB resident, %.0f MiB heap\n",
                    full.now, full.peak, full.heap, empty.now, empty.peak, empty.heap,
                    full.now - empty.now, full.heap - empty.heap);
    std::printf("peak resident of the whole benchmark run: %.0f MiB\n", statusMiB("VmHWM"));
    return 0;
}
