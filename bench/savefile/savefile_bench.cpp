// Packing a data folder into a save file: one compressing thread, one per processor, and the
// native baseline `gzip -9` compressing the same files one after the other. Printed as ratios at
// the end; the save file is bounded by zlib at level 9, so sequential packing should stay close to
// gzip and the parallel one below it on a machine with several cores.
#include "safety/savefile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>

namespace {

// A data folder like a commune's: three tables of fixed-width text records, their memo files, and
// a few spreadsheet and document models.
class DataFolder {
public:
    DataFolder() {
        QRandomGenerator random(47);
        const auto records = [&random](int count, int width) {
            static const char* names[] = {"POPESCU ION",   "IONESCU MARIA",   "GHEORGHE VASILE",
                                          "DUMITRU ELENA", "STAN GHEORGHITA", "CONSTANTIN ANA"};
            QByteArray bytes;
            bytes.reserve(qsizetype(count) * width);
            for (int i = 0; i < count; ++i) {
                QByteArray row = " " + QByteArray::number(i + 1).rightJustified(10, ' ') +
                                 QByteArray(names[random.bounded(6)]).leftJustified(40, ' ') +
                                 QByteArray::number(random.bounded(100000) / 100.0, 'f', 4)
                                     .rightJustified(12, ' ') +
                                 "20" + QByteArray::number(10 + random.bounded(15)) + "0" +
                                 QByteArray::number(1 + random.bounded(9)) + "15";
                bytes += row.leftJustified(width, ' ', true);
            }
            return bytes;
        };
        const auto binary = [&random](int size) {
            QByteArray bytes(size, '\0');
            for (auto& c : bytes)
                c = static_cast<char>(random.bounded(random.bounded(4) == 0 ? 256 : 16));
            return bytes;
        };
        write("Contract.DBF", records(20000, 420));
        write("Parcele.DBF", records(60000, 260));
        write("Plati2.DBF", records(40000, 180));
        write("LOG.DBF", records(50000, 170));
        write("Contract.DBT", records(4000, 512));
        write("Plati2.DBT", records(2000, 512));
        for (const char* model : {"Cen1.xls", "Lista.xls", "Filtrare.xls", "BordPLC.xls"})
            write(model, binary(120000));
        write("ModCon3.rtf", records(3000, 80));
    }
    QString path() const { return m_dir.path() + QStringLiteral("/Data"); }
    QString target(const char* name) const {
        return m_dir.path() + QLatin1Char('/') + QLatin1String(name);
    }
    qint64 bytes() const { return m_bytes; }
    QStringList files() const { return QDir(path()).entryList(QDir::Files, QDir::Name); }

private:
    void write(const char* name, const QByteArray& bytes) {
        QDir().mkpath(path());
        QFile file(path() + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
        m_bytes += bytes.size();
    }
    QTemporaryDir m_dir;
    qint64 m_bytes = 0;
};

const DataFolder& data() {
    static const DataFolder folder;
    return folder;
}

void pack(benchmark::State& state, int threads) {
    const QString target = data().target("bench.tgs");
    for (auto _ : state)
        safety::PackSaveFile(data().path(), target, {}, threads);
    state.SetBytesProcessed(state.iterations() * data().bytes());
    state.counters["ratio_out_in"] = double(QFileInfo(target).size()) / double(data().bytes());
}

void BM_PackSequential(benchmark::State& state) {
    pack(state, 1);
}
void BM_PackParallel(benchmark::State& state) {
    pack(state, 0);
}

// The native baseline: gzip -9 over the same files, one process per file, one after the other.
void BM_Gzip9(benchmark::State& state) {
    QStringList arguments{QStringLiteral("-9"), QStringLiteral("-c")};
    for (const QString& name : data().files())
        arguments << data().path() + QLatin1Char('/') + name;
    qint64 out = 0;
    for (auto _ : state) {
        out = 0;
        for (const QString& name : data().files()) {
            QProcess gzip;
            gzip.start(QStringLiteral("gzip"), {QStringLiteral("-9"), QStringLiteral("-c"),
                                                data().path() + QLatin1Char('/') + name});
            if (!gzip.waitForFinished(-1) || gzip.exitCode() != 0) {
                state.SkipWithError("gzip failed");
                return;
            }
            out += gzip.readAllStandardOutput().size();
        }
    }
    state.SetBytesProcessed(state.iterations() * data().bytes());
    state.counters["ratio_out_in"] = double(out) / double(data().bytes());
}

BENCHMARK(BM_PackSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PackParallel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Gzip9)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Keeps the real time of each benchmark for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&reporter](const char* name) {
        const auto it = reporter.times.find(std::string(name) + "/min_time:2.000/real_time");
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    const double sequential = time("BM_PackSequential");
    const double parallel = time("BM_PackParallel");
    const double gzip = time("BM_Gzip9");
    if (sequential > 0 && parallel > 0 && gzip > 0) {
        std::printf("\n%.1f MB of data, %u processors\n", double(data().bytes()) / 1e6,
                    std::thread::hardware_concurrency());
        std::printf("sequential pack / gzip -9      : %.2f\n", sequential / gzip);
        std::printf("parallel pack   / gzip -9      : %.2f\n", parallel / gzip);
        std::printf("parallel pack   / sequential   : %.2f\n", parallel / sequential);
    }
    benchmark::Shutdown();
    return 0;
}
