// Scanning a table: readRaw in chunks + decoding every field, against reading the same bytes with
// fread (the floor any reader of the file pays). Updating 20,000 records in one batch: writing
// one field into each record as the file holds it, against writing the whole records. Prints the
// ratios at the end. One UPDATE statement's file work with the writers' reservation against the
// sequence it replaces. The batch journal's checksum over 8 MB (the old bytes of a whole-table
// UPDATE), word-wise against the byte-wise FNV-1a it replaced.
//   build-x/bench/dbf/dbf_bench
#include "benchcommon/timesreporter.h"
#include "dbf/journalsum.h"
#include "dbf/table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kRecords = 50000;

// A parcel-like layout: 21 fields, about 800 bytes a record.
std::vector<dbf::FieldDescriptor> layout() {
    using dbf::FieldType;
    // C makes a text field of width w. N makes a number of width w with d decimals, so N("SUPRAF",
    // 10, 4) takes ten characters, four of them after the point.
    auto C = [](const char* n, int w) {
        return dbf::FieldDescriptor{n, FieldType::Character, w, 0};
    };
    auto N = [](const char* n, int w, int d) {
        return dbf::FieldDescriptor{n, FieldType::Numeric, w, d};
    };
    // The order matters: tablePath() gives its values by position, one for each of these 21
    // fields, and BM_ScanDecodeAll counts 21 values a record. A field added or moved here has to
    // be followed in both places.
    return {N("IDCON", 10, 0), N("IDPARC", 10, 0), C("ACT", 32),     C("TARLADEN", 32),
            C("TARLANR", 32),  N("PARCNR", 10, 0), C("PARCDET", 20), N("APARCNR", 6, 0),
            C("ACULTNR", 4),   N("BLOCF", 10, 0),  C("NRCAD", 30),   C("CATEG", 40),
            C("CULTURA", 40),  N("SUPRAF", 10, 4), N("SUPU", 10, 4), C("VECINN", 100),
            C("VECINE", 100),  C("VECINS", 100),   C("VECINV", 100), C("LOCALIT", 32),
            N("SIRUTA", 6, 0)};
}

// Path of the table the benchmarks share. The static's initialiser creates the file at the first
// call and later calls return the same path. The process id in the folder name keeps two
// simultaneous runs apart.
const std::string& tablePath() {
    static const std::string path = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("dbf-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string p = (dir / "Parcele.DBF").string();
        dbf::Table::create(p, layout());
        dbf::Table t(p, dbf::OpenMode::ReadWrite);
        std::vector<dbf::Change> batch;
        // The values follow from i alone, so each run builds the same rows. Three records in a row
        // share an IDCON: records 6, 7 and 8 all get 2. SUPRAF is i ten-thousandths, 1.2345 for
        // record 12345; with 50,000 records the modulo 90000 never wraps, so the largest is
        // 4.9999.
        for (std::uint32_t i = 0; i < kRecords; ++i) {
            const auto n = static_cast<std::int64_t>(i);
            batch.push_back({dbf::Change::Kind::Append,
                             0,
                             {n / 3,
                              n,
                              std::string("TP ") + std::to_string(i % 977),
                              "Câmpul Mare",
                              std::to_string(i % 40),
                              n % 500,
                              "A",
                              n % 900,
                              "12",
                              n % 3000,
                              std::to_string(100000 + i),
                              "Teren arabil",
                              "grâu",
                              0.0001 * static_cast<double>(i % 90000),
                              1.5,
                              "Ionescu Ștefan",
                              "drum",
                              std::string(),
                              "Popa Ion",
                              "Sat Nou",
                              std::int64_t{12345}}});
        }
        // All the records are appended by a single apply() call, not by one call each.
        t.apply(batch);
        return p;
    }();
    return path;
}

// Reads the whole file in blocks of 1 MiB into one buffer that the iterations reuse. The file is
// opened and closed inside the loop, as BM_ReadRaw and BM_ScanDecodeAll also open their table
// there, so the ratios compare like with like.
void BM_FreadBaseline(benchmark::State& state) {
    const std::string& p = tablePath();
    std::vector<char> buf(1u << 20);
    for (auto _ : state) {
        FILE* f = std::fopen(p.c_str(), "rb");
        std::size_t total = 0;
        std::size_t n = 0;
        // The last block is usually shorter than the buffer; fread returning 0 ends the loop.
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
            total += n;
            benchmark::DoNotOptimize(buf.data());
        }
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(p)));
}
BENCHMARK(BM_FreadBaseline)->Unit(benchmark::kMillisecond);

// Reads all records in raw form and looks only at whether each one is deleted, without decoding a
// field. The difference from BM_ScanDecodeAll is therefore the price of decoding.
void BM_ReadRaw(benchmark::State& state) {
    const std::string& p = tablePath();
    std::vector<char> buf;
    for (auto _ : state) {
        dbf::Table t(p);
        const std::uint32_t n = t.recordCount();
        std::size_t live = 0;
        for (std::uint32_t first = 0; first < n;) {
            // The position moves on by what was returned, not by 1024, as the last chunk is short:
            // 48 full chunks cover 49,152 records and 848 remain for the 49th.
            const std::uint32_t got = t.readRaw(first, 1024, buf);
            for (std::uint32_t i = 0; i < got; ++i) {
                // Record i of the chunk starts i record lengths into buf. Adding the negated flag
                // counts the live records without a branch.
                live += !dbf::Table::isDeleted(buf.data() + std::size_t{i} * t.recordLength());
            }
            first += got;
        }
        benchmark::DoNotOptimize(live);
    }
}
BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond);

// Walks the table in the same chunks as BM_ReadRaw and decodes each field of each record, without
// skipping deleted ones.
void BM_ScanDecodeAll(benchmark::State& state) {
    const std::string& p = tablePath();
    std::vector<char> buf;
    for (auto _ : state) {
        dbf::Table t(p);
        const std::uint32_t n = t.recordCount();
        const int fields = static_cast<int>(t.fields().size());
        std::size_t checksum = 0;
        for (std::uint32_t first = 0; first < n;) {
            const std::uint32_t got = t.readRaw(first, 1024, buf);
            for (std::uint32_t i = 0; i < got; ++i) {
                const char* raw = buf.data() + std::size_t{i} * t.recordLength();
                for (int f = 0; f < fields; ++f) {
                    const dbf::Value v = t.decode(raw, f);
                    // The index of the variant's alternative is a cheap use of the decoded value,
                    // which keeps the decoding from being optimised away. The sum itself has no
                    // meaning.
                    checksum += v.index();
                }
            }
            first += got;
        }
        benchmark::DoNotOptimize(checksum);
    }
    // 50,000 records of 21 fields make 1,050,000 values an iteration. The 21 is the number of
    // fields in layout().
    state.counters["values/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kRecords * 21, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanDecodeAll)->Unit(benchmark::kMillisecond);

constexpr std::uint32_t kUpdated = 20000;

// A batch updating records 0 .. kUpdated-1 with the values they hold, SUPRAF changed; `oneField`
// writes that field only, otherwise every field of each record is written.
std::vector<dbf::Change> updateBatch(bool oneField) {
    dbf::Table t(tablePath());
    const int supraf = t.fieldIndex("SUPRAF");
    // Left empty, the mask selects whole-record updates; for one field it has an entry per field
    // with only SUPRAF's set.
    std::vector<bool> which;
    if (oneField) {
        which.assign(t.fields().size(), false);
        which[static_cast<std::size_t>(supraf)] = true;
    }
    std::vector<dbf::Change> batch;
    batch.reserve(kUpdated);
    for (std::uint32_t i = 0; i < kUpdated; ++i) {
        dbf::Record r = t.read(i);
        // This is the formula tablePath() fills SUPRAF with, so the batch does not depend on what
        // the statement benchmarks have added to the stored values in the meantime.
        r.values[static_cast<std::size_t>(supraf)] = 0.0001 * static_cast<double>(i % 90000);
        batch.push_back({dbf::Change::Kind::Update, i, std::move(r.values), which});
    }
    return batch;
}

// The batch and the open table are ready before the loop, so only apply() is timed. Applying the
// same batch again is harmless: it updates fixed record numbers with fixed values, so the table
// neither grows nor drifts.
void runUpdates(benchmark::State& state, bool oneField) {
    const std::vector<dbf::Change> batch = updateBatch(oneField);
    dbf::Table t(tablePath(), dbf::OpenMode::ReadWrite);
    for (auto _ : state) {
        t.apply(batch);
    }
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kUpdated, benchmark::Counter::kIsRate);
}

void BM_UpdateWholeRecords(benchmark::State& state) {
    runUpdates(state, false);
}
BENCHMARK(BM_UpdateWholeRecords)->Unit(benchmark::kMillisecond);

void BM_UpdateOneField(benchmark::State& state) {
    runUpdates(state, true);
}
BENCHMARK(BM_UpdateOneField)->Unit(benchmark::kMillisecond);

// The file work of one statement "UPDATE ... SET SUPRAF = SUPRAF + 1 WHERE rowid = n": before
// serialised writers, a table opened for the reads, one record read, a second one opened for the
// write and a one-record batch; now a table opened for writing and reserved (other writers wait)
// for the reads and the batch. Every batch takes the writers' lock for itself when the table is
// not reserved, so the old sequence carries that one pair of lock calls too; BM_OpenAndReserve
// against BM_OpenForWriting shows what the reservation alone costs.
std::vector<dbf::Change> oneRecordUpdate(dbf::Table& t, std::uint32_t index) {
    std::vector<char> raw;
    t.readRaw(index, 1, raw);
    const int supraf = t.fieldIndex("SUPRAF");
    // The other values stay default-constructed. They are not meant for the file: the mask below
    // names SUPRAF alone as the field to write.
    std::vector<dbf::Value> values(t.fields().size());
    // SUPRAF has decimals and is expected to decode to a double; std::get throws when the variant
    // holds another type. A stored 1.2345 becomes 2.2345.
    values[static_cast<std::size_t>(supraf)] = std::get<double>(t.decode(raw.data(), supraf)) + 1.0;
    std::vector<bool> which(t.fields().size(), false);
    which[static_cast<std::size_t>(supraf)] = true;
    return {{dbf::Change::Kind::Update, index, std::move(values), std::move(which)}};
}

void BM_StatementUpdateBefore(benchmark::State& state) {
    std::uint32_t index = 0;
    for (auto _ : state) {
        dbf::Table reads(tablePath());
        // The count is not used. The call is part of the measured sequence, and
        // BM_StatementUpdateSerialised makes it too.
        reads.recordCount();
        const auto batch = oneRecordUpdate(reads, index);
        dbf::Table writes(tablePath(), dbf::OpenMode::ReadWrite);
        writes.apply(batch);
        // 7919 shares no factor with 50,000, so the index visits every record once before it
        // repeats: 0, 7919, 15838 and so on to 47514, then 5433. Successive updates thus land far
        // apart in the file.
        index = (index + 7919) % kRecords;
    }
}
BENCHMARK(BM_StatementUpdateBefore)->Unit(benchmark::kMicrosecond);

void BM_StatementUpdateSerialised(benchmark::State& state) {
    std::uint32_t index = 0;
    for (auto _ : state) {
        dbf::Table t(tablePath(), dbf::OpenMode::ReadWrite);
        // The reservation comes before the read, so no other writer can change the record between
        // reading SUPRAF and writing it back increased.
        t.reserveForWriting();
        t.recordCount();
        t.apply(oneRecordUpdate(t, index));
        index = (index + 7919) % kRecords;
    }
}
BENCHMARK(BM_StatementUpdateSerialised)->Unit(benchmark::kMicrosecond);

void BM_OpenForWriting(benchmark::State& state) {
    for (auto _ : state) {
        dbf::Table t(tablePath(), dbf::OpenMode::ReadWrite);
        benchmark::DoNotOptimize(t.recordLength());
    }
}
BENCHMARK(BM_OpenForWriting)->Unit(benchmark::kMicrosecond);

// Differs from BM_OpenForWriting by the reservation call only. In both, the table's destruction at
// the end of each iteration is timed as well.
void BM_OpenAndReserve(benchmark::State& state) {
    for (auto _ : state) {
        dbf::Table t(tablePath(), dbf::OpenMode::ReadWrite);
        t.reserveForWriting();
        benchmark::DoNotOptimize(t.recordLength());
    }
}
BENCHMARK(BM_OpenAndReserve)->Unit(benchmark::kMicrosecond);

// Eight MiB (8,388,608 bytes) built once and shared by both checksum benchmarks, so they sum
// identical input.
const std::string& journalBytes() {
    static const std::string bytes = [] {
        std::string b(8 << 20, '\0');
        // Fills the buffer with varied but repeatable bytes, each the low eight bits of the
        // shifted product: byte 0 is 0, byte 1 has the bit pattern of 187.
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<char>((i * 2654435761u) >> 13);
        return b;
    }();
    return bytes;
}

void BM_JournalSumBytewise(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(dbf::journalFnv1a(journalBytes()));
    // Both checksum benchmarks report bytes per second over the same length, so their throughputs
    // compare directly.
    state.SetBytesProcessed(state.iterations() * std::int64_t(journalBytes().size()));
}
BENCHMARK(BM_JournalSumBytewise)->Unit(benchmark::kMillisecond);

void BM_JournalSumWords(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(dbf::journalWordSum(journalBytes()));
    state.SetBytesProcessed(state.iterations() * std::int64_t(journalBytes().size()));
}
BENCHMARK(BM_JournalSumWords)->Unit(benchmark::kMillisecond);

// Records the time of each benchmark (the mean when repeated) so that main() can print ratios.
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // With the default key the times are stored under the bare function name, which is what the
    // lookups below use.
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Looking up a missing name with operator[] inserts zero times. The test for values above zero
    // then skips the ratios when a filter left the baseline out, and prevents a division by zero.
    const bench::TimesReporter::Times base = reporter.times["BM_FreadBaseline"];
    if (base.real > 0 && base.cpu > 0) {
        for (const char* name : {"BM_ReadRaw", "BM_ScanDecodeAll"}) {
            // count() is asked first because operator[] would add the missing name and a ratio of
            // 0.00x would be printed.
            if (reporter.times.count(name) != 0) {
                const bench::TimesReporter::Times t = reporter.times[name];
                std::printf("%s / fread: %.2fx real time, %.2fx CPU time\n", name,
                            t.real / base.real, t.cpu / base.cpu);
            }
        }
    }
    const bench::TimesReporter::Times whole = reporter.times["BM_UpdateWholeRecords"];
    if (whole.real > 0 && whole.cpu > 0 && reporter.times.count("BM_UpdateOneField") != 0) {
        const bench::TimesReporter::Times t = reporter.times["BM_UpdateOneField"];
        std::printf("BM_UpdateOneField / BM_UpdateWholeRecords (%u records): %.2fx real time, "
                    "%.2fx CPU time\n",
                    kUpdated, t.real / whole.real, t.cpu / whole.cpu);
    }
    // Divides name by baseline, so a figure below 1 means name is the faster: 30 against 40
    // microseconds prints 0.75x.
    const auto ratio = [&](const char* name, const char* baseline, const char* what) {
        const bench::TimesReporter::Times b = reporter.times[baseline];
        if (b.real > 0 && b.cpu > 0 && reporter.times.count(name) != 0) {
            const bench::TimesReporter::Times t = reporter.times[name];
            std::printf("%s / %s (%s): %.2fx real time, %.2fx CPU time\n", name, baseline, what,
                        t.real / b.real, t.cpu / b.cpu);
        }
    };
    ratio("BM_StatementUpdateSerialised", "BM_StatementUpdateBefore", "one UPDATE statement");
    ratio("BM_OpenAndReserve", "BM_OpenForWriting", "the reservation alone");
    ratio("BM_JournalSumWords", "BM_JournalSumBytewise", "the journal's checksum, 8 MB");
    // Removes the whole folder of this process, not just the table. It has to come after the last
    // benchmark, since tablePath() would go on returning the path without building the file again.
    std::filesystem::remove_all(std::filesystem::path(tablePath()).parent_path());
    benchmark::Shutdown();
    return 0;
}
