// Packing a generated commune (20,000 contracts, about 107 MB of tables) into a save file with one
// compressing thread and with one per processor, against the peer `pigz -9` compressing the same
// files one after the other with all processors. Wall time is the figure compared; the CPU of
// every thread (ours: the whole process; pigz: its child processes) is counted beside it.
// Before timing, the save file is packed with 1, 2 and N threads and the three must be the same
// bytes; the benchmark fails otherwise.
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

#include <cstdio>
#include <map>
#include <string>
#include <thread>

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
    std::printf("%.1f MB of data in %lld files, %u processors\n", double(data().bytes()) / 1e6,
                static_cast<long long>(data().files().size()), std::thread::hardware_concurrency());
    const bool same = sameBytesForAnyThreadCount();
    std::printf("byte-identical for 1, 2 and N threads: %s\n", same ? "yes" : "NO");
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
    benchmark::Shutdown();
    return same ? 0 : 1;
}
