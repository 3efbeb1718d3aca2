// Filling the 20-column list model (model20.xls, made by xlwt_peer.py) with 50,000 records the
// way the report engines do: one insertRowCopies for all records (or one per record), a write per
// cell, the marker row deleted, the workbook saved. The peer is python3-xlwt writing the same cells
// with the same formats from scratch. Prints the ratio and the two file sizes at the end.
//
// The .xlsx fill: the same model converted to .xlsx, filled with 5,000, 50,000 and 200,000
// records (the growth series), against LibreOffice headless converting the same data from CSV to
// .xlsx, and against openpyxl's write-only mode (openpyxl_peer.py) streaming the same cells row by
// row into the package. All run as processes of their own under /usr/bin/time: wall and CPU time,
// peak memory and file sizes.
//   build/bench/xls/xls_bench

#include "benchcommon/timesreporter.h"
#include "xls/workbook.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr int kRecords = 50000;
constexpr int kColumns = 20;
constexpr int kMarkerRow = 3;

const std::filesystem::path& workDir() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("xls-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::filesystem::path source(const char* name) {
    return std::filesystem::path(BENCH_SOURCE_DIR) / name;
}

double fileMegabytes(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0.0 : double(size) / 1e6;
}

struct Figures {
    double wall = 0, cpu = 0, peak = 0, size = 0;
};
std::map<std::string, Figures> g_figures; // by benchmark name

// The value written to row i, column c (1-based), by our fill and in the peers' data.
double cellValue(int i, int c) {
    return (i * (c - 1)) % 1000 + 0.5;
}

void writeRecord(xls::Sheet& s, int r, int i) {
    s.setNumber(r, 1, i + 1);
    s.setText(r, 2, "Proprietar " + std::to_string(i));
    for (int c = 3; c <= kColumns; ++c)
        s.setNumber(r, c, cellValue(i, c));
    s.setEmpty(r, kColumns + 1);
}

// oneCall: the list filled in one call (fillRows, as the report engine fills); otherwise one
// copy per record inserted at the marker row just before filling it (the way a list engine that
// never looks ahead fills).
void fillModel(const std::filesystem::path& model, const std::filesystem::path& out, bool oneCall,
               int records = kRecords) {
    auto book = xls::Workbook::open(model);
    xls::Sheet& s = book->sheet(1);
    if (oneCall) {
        s.fillRows(kMarkerRow, records,
                   [](xls::Sheet& sheet, int row, int i) { writeRecord(sheet, row, i); });
    } else {
        for (int i = 0; i < records; ++i) {
            const int r = kMarkerRow + i;
            s.insertRowCopies(r, r, r, 1);
            writeRecord(s, r, i);
        }
        s.deleteRows(kMarkerRow + records, 1);
    }
    book->save(out);
}

void BM_FillModel(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        auto out = workDir() / ("ours" + std::to_string(n++) + ".xls");
        fillModel(source("model20.xls"), out, state.range(0) != 0);
        state.PauseTiming();
        g_figures["xls ours"].size = fileMegabytes(out);
        std::filesystem::remove(out);
        state.ResumeTiming();
    }
    state.counters["cells/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kRecords * kColumns, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillModel)
    ->ArgName("oneCall")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_XlwtPeer(benchmark::State& state) {
    const std::string command = "/usr/bin/python3 '" + source("xlwt_peer.py").string() +
                                "' fill '" + (workDir() / "peer.xls").string() + "' " +
                                std::to_string(kRecords);
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("python3-xlwt is not available");
            break;
        }
    }
    g_figures["xls xlwt"].size = fileMegabytes(workDir() / "peer.xls");
}
BENCHMARK(BM_XlwtPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

bool haveLibreOffice() {
    return std::system("command -v soffice > /dev/null 2>&1") == 0;
}

// LibreOffice headless converting `in` to `format` into `outDir`; its own profile folder.
std::string convertCommand(const std::filesystem::path& in, const char* format,
                           const std::filesystem::path& outDir) {
    return "soffice --headless --norestore -env:UserInstallation=file://" +
           (workDir() / "profile").string() + " --convert-to " + format + " --outdir '" +
           outDir.string() + "' '" + in.string() + "'";
}

bool convert(const std::filesystem::path& in, const char* format,
             const std::filesystem::path& outDir) {
    return std::system((convertCommand(in, format, outDir) + " > /dev/null 2>&1").c_str()) == 0;
}

// The model as .xlsx, made once by LibreOffice from model20.xls.
const std::filesystem::path& xlsxModel() {
    static const std::filesystem::path model = [] {
        convert(source("model20.xls"), "xlsx", workDir());
        return workDir() / "model20.xlsx";
    }();
    return model;
}

// The cells of the fill as CSV (the header rows, then the records), the peer's input.
std::filesystem::path csvData(int records) {
    auto path = workDir() / ("data" + std::to_string(records) + ".csv");
    if (std::filesystem::exists(path))
        return path;
    std::ofstream out(path);
    out << "Lista\n";
    for (int c = 1; c <= kColumns; ++c)
        out << (c > 1 ? "," : "") << "Coloana " << c;
    out << '\n';
    for (int i = 0; i < records; ++i) {
        out << i + 1 << ",Proprietar " << i;
        for (int c = 3; c <= kColumns; ++c)
            out << ',' << cellValue(i, c);
        out << '\n';
    }
    return path;
}

// Runs `command` under /usr/bin/time, adding its CPU seconds and keeping its peak memory.
bool timed(const std::string& command, Figures& figures) {
    const auto report = workDir() / "usage.txt";
    const std::string line =
        "/usr/bin/time -f '%U %S %M' -o '" + report.string() + "' " + command + " > /dev/null 2>&1";
    if (std::system(line.c_str()) != 0)
        return false;
    std::ifstream in(report);
    double user = 0, system = 0, kilobytes = 0;
    in >> user >> system >> kilobytes;
    figures.cpu += user + system;
    figures.peak = std::max(figures.peak, kilobytes / 1024.0);
    return true;
}

// One .xlsx maker timed as a process of its own (ours: this program in its fill mode), so that
// both sides are measured alike.
void measureXlsx(benchmark::State& state, const std::string& name, const std::string& command,
                 const std::filesystem::path& out) {
    Figures figures;
    for (auto _ : state) {
        std::filesystem::remove(out);
        if (!timed(command, figures)) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
    }
    figures.cpu /= double(state.iterations());
    figures.size = fileMegabytes(out);
    g_figures[name] = figures;
    state.counters["cpu_s"] = figures.cpu;
    state.counters["peak_MB"] = figures.peak;
    state.counters["file_MB"] = figures.size;
}

// The growth series of the .xlsx fill: 5,000, 50,000 and 200,000 records.
void growthSeries(benchmark::internal::Benchmark* b) {
    b->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Iterations(2);
}

std::string self() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

void BM_XlsxFill(benchmark::State& state) {
    if (!haveLibreOffice() || !std::filesystem::exists(xlsxModel())) {
        state.SkipWithError("LibreOffice is needed to make the .xlsx model");
        return;
    }
    const std::string records = std::to_string(state.range(0));
    const auto out = workDir() / ("ours" + records + ".xlsx");
    measureXlsx(state, "xlsx ours " + records,
                "'" + self() + "' --fill '" + xlsxModel().string() + "' '" + out.string() + "' " +
                    records,
                out);
}
BENCHMARK(BM_XlsxFill)->Apply(growthSeries);

void BM_LibreOfficeXlsx(benchmark::State& state) {
    if (!haveLibreOffice()) {
        state.SkipWithError("LibreOffice is not available");
        return;
    }
    const int records = static_cast<int>(state.range(0));
    const auto csv = csvData(records);
    const auto outDir = workDir() / "lo";
    std::filesystem::create_directories(outDir);
    convert(csvData(1), "xlsx", outDir); // the profile exists before timing
    measureXlsx(state, "xlsx LibreOffice " + std::to_string(records),
                convertCommand(csv, "xlsx", outDir),
                outDir / csv.filename().replace_extension(".xlsx"));
    if (records == kRecords && convert(csv, "xls", outDir))
        g_figures["xls LibreOffice"].size =
            fileMegabytes(outDir / csv.filename().replace_extension(".xls"));
}
BENCHMARK(BM_LibreOfficeXlsx)->Apply(growthSeries);

void BM_OpenpyxlXlsx(benchmark::State& state) {
    const std::string records = std::to_string(state.range(0));
    const auto out = workDir() / ("openpyxl" + records + ".xlsx");
    if (std::system("/usr/bin/python3 -c 'import openpyxl' > /dev/null 2>&1") != 0) {
        state.SkipWithError("python3-openpyxl is not available");
        return;
    }
    measureXlsx(state, "xlsx openpyxl " + records,
                "/usr/bin/python3 '" + source("openpyxl_peer.py").string() + "' '" + out.string() +
                    "' " + records,
                out);
}
BENCHMARK(BM_OpenpyxlXlsx)->Apply(growthSeries);

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--fill") { // one .xlsx fill, timed from outside
        fillModel(argv[2], argv[3], true, std::atoi(argv[4]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter(bench::TimesReporter::Key::FullName);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double peer = 0;
    for (const auto& [name, t] : reporter.times)
        if (name.rfind("BM_XlwtPeer", 0) == 0)
            peer = t.real;
    for (const auto& [name, t] : reporter.times)
        if (name.rfind("BM_FillModel", 0) == 0 && peer > 0)
            std::printf("%s: fill %d x %d and save, ours / python3-xlwt = %.3f\n", name.c_str(),
                        kRecords, kColumns, t.real / peer);
    const auto size = [](const char* name) { return g_figures[name].size; };
    std::printf(".xls of %d x %d: ours %.2f MB, python3-xlwt %.2f MB, LibreOffice %.2f MB\n",
                kRecords, kColumns, size("xls ours"), size("xls xlwt"), size("xls LibreOffice"));
    for (int records : {5000, 50000, 200000}) {
        const std::string n = std::to_string(records);
        const auto ours = reporter.times.find("BM_XlsxFill/" + n + "/iterations:2/real_time");
        const auto lo = reporter.times.find("BM_LibreOfficeXlsx/" + n + "/iterations:2/real_time");
        if (ours == reporter.times.end())
            continue;
        const Figures& a = g_figures["xlsx ours " + n];
        if (lo != reporter.times.end()) {
            const Figures& b = g_figures["xlsx LibreOffice " + n];
            std::printf(".xlsx %7d x %d: wall ours / LibreOffice %.2f (%.0f / %.0f ms), CPU %.2f "
                        "(%.1f / %.1f s), peak %.0f / %.0f MB, file %.2f / %.2f MB\n",
                        records, kColumns, ours->second.real / lo->second.real, ours->second.real,
                        lo->second.real, a.cpu / b.cpu, a.cpu, b.cpu, a.peak, b.peak, a.size,
                        b.size);
        }
        const auto op = reporter.times.find("BM_OpenpyxlXlsx/" + n + "/iterations:2/real_time");
        if (op == reporter.times.end())
            continue;
        const Figures& c = g_figures["xlsx openpyxl " + n];
        std::printf(".xlsx %7d x %d: wall ours / openpyxl write-only %.2f (%.0f / %.0f ms), CPU "
                    "%.2f (%.1f / %.1f s), peak %.2f (%.0f / %.0f MB), file %.2f / %.2f MB\n",
                    records, kColumns, ours->second.real / op->second.real, ours->second.real,
                    op->second.real, a.cpu / c.cpu, a.cpu, c.cpu, a.peak / c.peak, a.peak, c.peak,
                    a.size, c.size);
    }
    std::filesystem::remove_all(workDir());
    benchmark::Shutdown();
    return 0;
}
