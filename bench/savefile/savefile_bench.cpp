// Packing a generated commune (20,000 contracts, about 107 MB of tables) into a save file with one
// compressing thread and with one per processor, against the peer `pigz -9` compressing the same
// files one after the other with all processors. Wall time is the figure compared; the CPU of
// every thread (ours: the whole process; pigz: its child processes) is counted beside it.
// Before timing, the save file is packed with 1, 2 and N threads and the three must be the same
// bytes; the benchmark fails otherwise.
// Then the whole command, `terragest-admin save FOLDER FILE` (the consistent copy of the tables
// into a staging folder included), against `tar -cf - FOLDER | pigz -9 > FILE`, each started as
// processes by turns, wall time from the start to the exit; two separate saves must be the same
// bytes. `--admin=PATH` times another build of terragest-admin instead.
//   build/bench/savefile/savefile_bench
#include "benchcommon/timesreporter.h"
#include "datagen/generator.h"
#include "safety/savefile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kContracts = 20000;

class DataFolder {
public:
    DataFolder() {
        QDir().mkpath(path());
        datagen::Options options;
        options.contracts = kContracts;
        options.seed = 47;
        datagen::generate(path(), options);
        for (const QString& name : files())
            m_bytes += QFileInfo(path() + QLatin1Char('/') + name).size();
    }
    QString path() const { return m_dir.path() + QStringLiteral("/Data"); }
    QString target(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    qint64 bytes() const { return m_bytes; }
    QStringList files() const { return QDir(path()).entryList(QDir::Files, QDir::Name); }

private:
    QTemporaryDir m_dir;
    qint64 m_bytes = 0;
};

const DataFolder& data() {
    static const DataFolder folder;
    return folder;
}

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::map<std::string, double> g_cpu;  // CPU seconds per iteration, every thread or child
std::map<std::string, double> g_size; // output bytes

void pack(benchmark::State& state, int threads, const char* name) {
    const QString target = data().target(QStringLiteral("bench.tgs"));
    const double before = cpuSeconds(RUSAGE_SELF);
    for (auto _ : state)
        safety::PackSaveFile(data().path(), target, {}, threads);
    g_cpu[name] = (cpuSeconds(RUSAGE_SELF) - before) / double(state.iterations());
    g_size[name] = double(QFileInfo(target).size());
    state.SetBytesProcessed(state.iterations() * data().bytes());
    state.counters["cpu_s"] = g_cpu[name];
    state.counters["ratio_out_in"] = g_size[name] / double(data().bytes());
}

void BM_PackOneThread(benchmark::State& state) {
    pack(state, 1, "BM_PackOneThread");
}
void BM_PackAllThreads(benchmark::State& state) {
    pack(state, 0, "BM_PackAllThreads");
}

// The peer: pigz -9 over the same files, one process per file, one after the other.
void BM_Pigz9(benchmark::State& state) {
    qint64 out = 0;
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        out = 0;
        for (const QString& name : data().files()) {
            QProcess pigz;
            pigz.start(QStringLiteral("pigz"), {QStringLiteral("-9"), QStringLiteral("-c"),
                                                data().path() + QLatin1Char('/') + name});
            if (!pigz.waitForFinished(-1) || pigz.exitCode() != 0) {
                state.SkipWithError("pigz is not available");
                return;
            }
            out += pigz.readAllStandardOutput().size();
        }
    }
    g_cpu["BM_Pigz9"] = (cpuSeconds(RUSAGE_CHILDREN) - before) / double(state.iterations());
    g_size["BM_Pigz9"] = double(out);
    state.SetBytesProcessed(state.iterations() * data().bytes());
    state.counters["cpu_s"] = g_cpu["BM_Pigz9"];
    state.counters["ratio_out_in"] = double(out) / double(data().bytes());
}

// Wall seconds of each run of the two commands, by turns.
std::map<std::string, std::vector<double>> g_commandRuns;

bool runCommand(const QString& program, const QStringList& arguments, double& seconds,
                double& cpu) {
    QProcess p;
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    p.start(program, arguments);
    const bool ok =
        p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    return ok;
}

#ifdef TERRAGEST_ADMIN
QString g_admin = QStringLiteral(TERRAGEST_ADMIN);

void BM_AdminSaveAgainstTarPigz9(benchmark::State& state) {
    const QString ours = data().target(QStringLiteral("admin.tgs"));
    const QString peer = data().target(QStringLiteral("peer.tar.gz"));
    const QString pipe =
        QStringLiteral("tar -cf - -C '%1' . | pigz -9 > '%2'").arg(data().path(), peer);
    double oursCpu = 0, peerCpu = 0;
    for (auto _ : state) {
        double seconds = 0, cpu = 0;
        if (!runCommand(g_admin, {QStringLiteral("save"), data().path(), ours}, seconds, cpu)) {
            state.SkipWithError("terragest-admin save failed");
            return;
        }
        g_commandRuns["admin save"].push_back(seconds);
        oursCpu += cpu;
        if (!runCommand(QStringLiteral("sh"), {QStringLiteral("-c"), pipe}, seconds, cpu)) {
            state.SkipWithError("tar or pigz is not available");
            return;
        }
        g_commandRuns["tar | pigz -9"].push_back(seconds);
        peerCpu += cpu;
    }
    g_cpu["admin save"] = oursCpu / double(state.iterations());
    g_cpu["tar | pigz -9"] = peerCpu / double(state.iterations());
    g_size["admin save"] = double(QFileInfo(ours).size());
    g_size["tar | pigz -9"] = double(QFileInfo(peer).size());
}
BENCHMARK(BM_AdminSaveAgainstTarPigz9)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// Two separate runs of the command give the same file.
bool twoSavesTheSame() {
    const QString a = data().target(QStringLiteral("first.tgs"));
    const QString b = data().target(QStringLiteral("second.tgs"));
    double seconds = 0, cpu = 0;
    for (const QString& target : {a, b})
        if (!runCommand(g_admin, {QStringLiteral("save"), data().path(), target}, seconds, cpu))
            return false;
    QFile first(a), second(b);
    return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) &&
           first.readAll() == second.readAll();
}
#endif

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

BENCHMARK(BM_PackOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PackAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Pigz9)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The save file must not depend on the number of compressing threads.
bool sameBytesForAnyThreadCount() {
    QByteArray first;
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool same = true;
    for (int threads : {1, 2, all}) {
        const QString target = data().target(QStringLiteral("threads%1.tgs").arg(threads));
        safety::PackSaveFile(data().path(), target, {}, threads);
        QFile file(target);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            return false;
        const QByteArray digest = hash.result();
        std::printf("%2d thread(s): sha256 %s\n", threads, digest.toHex().left(16).constData());
        same = same && (first.isEmpty() || digest == first);
        if (first.isEmpty())
            first = digest;
        file.remove();
    }
    return same;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
#ifdef TERRAGEST_ADMIN
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--admin=", 8) == 0)
            g_admin = QString::fromLocal8Bit(argv[i] + 8);
#endif
    std::printf("%.1f MB of data in %lld files, %u processors\n", double(data().bytes()) / 1e6,
                static_cast<long long>(data().files().size()), std::thread::hardware_concurrency());
    bool same = sameBytesForAnyThreadCount();
    std::printf("byte-identical for 1, 2 and N threads: %s\n", same ? "yes" : "NO");
#ifdef TERRAGEST_ADMIN
    const bool twice = twoSavesTheSame();
    std::printf("two runs of terragest-admin save byte-identical: %s\n", twice ? "yes" : "NO");
    same = same && twice;
#endif
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&reporter](const char* name) { return reporter.at(name).real; };
    const double one = time("BM_PackOneThread");
    const double all = time("BM_PackAllThreads");
    const double pigz = time("BM_Pigz9");
    if (one > 0 && all > 0 && pigz > 0) {
        std::printf("\nwall, one thread   / pigz -9 : %.2f\n", one / pigz);
        std::printf("wall, all threads  / pigz -9 : %.2f\n", all / pigz);
        std::printf("CPU,  all threads  / pigz -9 : %.2f\n",
                    g_cpu["BM_PackAllThreads"] / g_cpu["BM_Pigz9"]);
        std::printf("size, save file    / pigz -9 : %.3f\n",
                    g_size["BM_PackAllThreads"] / g_size["BM_Pigz9"]);
    }
    const double admin = median(g_commandRuns["admin save"]);
    const double tarPigz = median(g_commandRuns["tar | pigz -9"]);
    if (admin > 0 && tarPigz > 0) {
        std::printf("\nterragest-admin save / tar | pigz -9, medians of %zu runs by turns:\n",
                    g_commandRuns["admin save"].size());
        std::printf("  wall %.2f (%.0f / %.0f ms), CPU %.2f (%.2f / %.2f s), size %.3f\n",
                    admin / tarPigz, admin * 1000, tarPigz * 1000,
                    g_cpu["admin save"] / g_cpu["tar | pigz -9"], g_cpu["admin save"],
                    g_cpu["tar | pigz -9"], g_size["admin save"] / g_size["tar | pigz -9"]);
    }
    benchmark::Shutdown();
    return same ? 0 : 1;
}
