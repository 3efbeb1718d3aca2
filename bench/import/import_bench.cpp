// The preview of an import (the file read, the columns matched, every row checked against the
// tables and the other rows; nothing written) of 200,000 rows of .csv against python3's csv module
// reading the same file field by field, of 60,000 rows of .xls against python3-xlrd reading
// every cell of the same workbook, and of 200,000 rows of .xlsx against python3-openpyxl reading
// every cell of the same workbook in its read-only (streaming) mode. The peers run as processes of
// their own, timed from spawn to exit; the ratios ours / peer are printed at the end.
//   build/bench/import/import_bench

#include "contracts/contractimport.h"
#include "sql/database.h"
#include "store/tables.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using namespace Qt::Literals::StringLiterals;

// One temporary folder for the input files and the data folder, made at the first call and removed
// when the static is destroyed at normal exit.
QTemporaryDir& work() {
    static QTemporaryDir dir;
    return dir;
}

enum class Kind { Csv, Xls, Xlsx };

// Generates the file at the first request and reuses it afterwards, so a preview and its peer read
// the same file. Only the path is checked, so a name must stand for one row count and one kind.
// The callers run this before their timed loop.
QString rowsFile(const char* name, int rows, Kind kind) {
    const QString path = work().filePath(QLatin1String(name));
    if (!QFileInfo::exists(path)) {
        const std::string command = "/usr/bin/python3 " BENCH_SOURCE_DIR "/make_rows.py '" +
                                    path.toStdString() + "' " + std::to_string(rows) +
                                    (kind == Kind::Xls    ? " --xls"
                                     : kind == Kind::Xlsx ? " --xlsx"
                                                          : "");
        // Without its input file no benchmark here can mean anything, so a failed generator ends
        // the program.
        if (std::system(command.c_str()) != 0)
            std::abort();
    }
    return path;
}

// Seconds of the latest iteration under each label. The value is overwritten, not summed; with one
// iteration per benchmark it is the whole measurement.
std::map<std::string, double> g_seconds;

// The database, its tables and the settings are set up before the loop and stay outside the time.
void preview(benchmark::State& state, const char* name, const QString& file) {
    const QString data = work().filePath(u"Data"_s);
    QDir().mkpath(data);
    store::Database db(data);
    store::CreateMissingTables(db);
    store::Environment env;
    env.dataFolder = env.localDataFolder = data;
    const store::Settings settings(env);
    for (auto _ : state) {
        // The clock covers reading the file as well as guessing the mapping and checking the rows,
        // because the peer's time includes its reading too.
        const auto start = std::chrono::steady_clock::now();
        const contracts::ImportTable table = contracts::readImportFile(file);
        contracts::ContractImport import(db, settings, env);
        const auto verdicts = import.preview(table, contracts::guessMapping(table));
        benchmark::DoNotOptimize(verdicts.size());
        g_seconds[name] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

// Runs the script through the shell, so the time includes starting the shell and the interpreter.
// The script is passed between single quotes and must not contain one itself; the peers below use
// double quotes only. The file reaches it as sys.argv[1].
void peer(benchmark::State& state, const char* name, const std::string& script,
          const QString& file) {
    const std::string command = "/usr/bin/python3 -c '" + script + "' '" + file.toStdString() + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("the peer failed");
        g_seconds[name] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

// Adding up the field lengths makes the peer touch every field instead of merely splitting lines.
// The delimiter is a semicolon, given explicitly because the csv module defaults to a comma.
const char* const CsvPeer = "import csv, sys\n"
                            "n = 0\n"
                            "with open(sys.argv[1], encoding=\"utf-8\", newline=\"\") as f:\n"
                            "    for row in csv.reader(f, delimiter=\";\"):\n"
                            "        n += sum(len(c) for c in row)\n";
const char* const XlrdPeer = "import sys, xlrd\n"
                             "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                             "n = sum(len(str(s.cell_value(r, c))) for r in range(s.nrows) "
                             "for c in range(s.ncols))\n";
// values_only yields plain values instead of cell objects. Empty cells come as None and are left
// out, since str() would count them as four characters.
const char* const OpenpyxlPeer =
    "import sys, openpyxl\n"
    "s = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]\n"
    "n = sum(len(str(v)) for row in s.iter_rows(values_only=True) for v in row "
    "if v is not None)\n";

// The label given here is the key main() looks up for the ratio, so the two must be changed
// together.
void BM_PreviewCsv200k(benchmark::State& state) {
    preview(state, "csv", rowsFile("rows200k.csv", 200000, Kind::Csv));
}
void BM_PythonCsv200k(benchmark::State& state) {
    peer(state, "python csv", CsvPeer, rowsFile("rows200k.csv", 200000, Kind::Csv));
}
void BM_PreviewXls60k(benchmark::State& state) {
    preview(state, "xls", rowsFile("rows60k.xls", 60000, Kind::Xls));
}
void BM_XlrdXls60k(benchmark::State& state) {
    peer(state, "xlrd", XlrdPeer, rowsFile("rows60k.xls", 60000, Kind::Xls));
}
void BM_PreviewXlsx200k(benchmark::State& state) {
    preview(state, "xlsx", rowsFile("rows200k.xlsx", 200000, Kind::Xlsx));
}
void BM_OpenpyxlXlsx200k(benchmark::State& state) {
    peer(state, "openpyxl", OpenpyxlPeer, rowsFile("rows200k.xlsx", 200000, Kind::Xlsx));
}

// Iterations(1) runs each long job once instead of letting the library repeat it. Real time is
// needed because the peers work in child processes, whose CPU time is not this process's.
BENCHMARK(BM_PreviewCsv200k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PythonCsv200k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PreviewXls60k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XlrdXls60k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PreviewXlsx200k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OpenpyxlXlsx200k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ratio = [](const char* ours, const char* theirs) {
        const auto a = g_seconds.find(ours), b = g_seconds.find(theirs);
        // A benchmark left out by a filter has no entry, and its ratio is then not printed. Ours
        // at 1.5 s against a peer at 3.0 s gives 0.50, so below 1 means ours is faster.
        if (a != g_seconds.end() && b != g_seconds.end() && b->second > 0)
            std::printf("%s / %s: %.2f\n", ours, theirs, a->second / b->second);
    };
    ratio("csv", "python csv");
    ratio("xls", "xlrd");
    ratio("xlsx", "openpyxl");
    return 0;
}
