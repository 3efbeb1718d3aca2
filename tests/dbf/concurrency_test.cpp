// Two processes writing one table at the same time lose no row and tear no record, and a
// reader never sees a record half-written.
#include "testkit/childprocess.h"
#include "testutil.h"

#include <chrono>
#include <memory>
#include <set>
#include <thread>

using namespace dbftest;
using dbf::Value;
using testkit::ChildProcess;
using testkit::Flag;

namespace {

// Starts child processes with spawn that write to a table while the test process reads it, then
// checks their exit codes and the final contents. Records can be verified on their own: payload
// derives its text from the writer and sequence numbers, so intact can recompute it, and the
// large-record test fills each record with a single letter. The remaining tests cover locking,
// where an exclusive open makes another open wait and a reservation admits one writer at a time.
std::string payload(int writer, int seq) {
    std::string s;
    for (int i = 0; s.size() < 180; ++i) {
        s += std::to_string(writer * 7919 + seq * 31 + i);
    }
    // The last number appended may run past 180 characters. Writer 1 with sequence 0 starts
    // "79197920...".
    s.resize(180);
    return s;
}

// The order of values must match the fields created by the test and the positions intact reads.
std::vector<Value> appendRow(int writer, int seq) {
    return {num(writer), num(seq), payload(writer, seq)};
}

// A record written by appendRow, checked field by field.
bool intact(const std::vector<Value>& v) {
    // get_if gives null for a value of another type, so such a record counts as damaged instead of
    // throwing.
    const auto* w = std::get_if<std::int64_t>(&v[0]);
    const auto* s = std::get_if<std::int64_t>(&v[1]);
    const auto* p = std::get_if<std::string>(&v[2]);
    return w != nullptr && s != nullptr && p != nullptr &&
           *p == payload(static_cast<int>(*w), static_cast<int>(*s));
}

constexpr int kRows = 2000;

// Appends kRows rows of writer 1 to the table, one at a time.
TESTKIT_CHILD_ROLE(appendOneByOne) {
    dbf::Table t(arguments.at(0).toStdString(), dbf::OpenMode::ReadWrite);
    for (int i = 0; i < kRows; ++i) {
        t.append(appendRow(1, i));
    }
    return 0;
}

// Appends kRows rows of writer 2 to the table, ten in a batch.
TESTKIT_CHILD_ROLE(appendInBatches) {
    dbf::Table t(arguments.at(0).toStdString(), dbf::OpenMode::ReadWrite);
    for (int i = 0; i < kRows; i += 10) {
        std::vector<dbf::Change> batch;
        for (int k = i; k < i + 10; ++k) {
            batch.push_back({dbf::Change::Kind::Append, 0, appendRow(2, k)});
        }
        t.apply(batch);
    }
    return 0;
}

TEST(Concurrency, TwoWritersAppendingLoseNoRow) {
    TempDir dir;
    const std::string path = dir.file("Plati2.DBF");
    dbf::Table::create(path, {N("WRITER", 2, 0), N("SEQ", 10, 0), C("PAYLOAD", 180)});
    ChildProcess single("appendOneByOne", {QString::fromStdString(path)});
    ChildProcess batches("appendInBatches", {QString::fromStdString(path)});
    // Meanwhile this process reads whatever is there: every record it sees is whole.
    std::size_t seenMax = 0;
    bool torn = false;
    while ((single.running() || batches.running()) && !torn) {
        dbf::Table t(path);
        for (const dbf::Record& r : scan(t)) {
            torn = torn || !intact(r.values);
        }
        seenMax = std::max<std::size_t>(seenMax, t.recordCount());
    }
    EXPECT_FALSE(torn);
    EXPECT_EQ(single.wait(), 0);
    EXPECT_EQ(batches.wait(), 0);

    dbf::Table t(path);
    const auto rows = scan(t);
    ASSERT_EQ(rows.size(), 2u * kRows);
    std::vector<int> next(3, 0);
    for (const dbf::Record& r : rows) {
        ASSERT_TRUE(intact(r.values));
        const auto w = static_cast<std::size_t>(std::get<std::int64_t>(r.values[0]));
        ASSERT_TRUE(w == 1 || w == 2);
        EXPECT_EQ(std::get<std::int64_t>(r.values[1]), next[w]++); // each writer's rows in order
        EXPECT_FALSE(r.deleted);
    }
    EXPECT_EQ(next[1], kRows);
    EXPECT_EQ(next[2], kRows);
    const std::string file = readAll(path);
    EXPECT_EQ(file.size(), 32u * 4 + 1 + 2u * kRows * t.recordLength() + 1);
    EXPECT_EQ(file.back(), 0x1A);
    EXPECT_EQ(static_cast<unsigned char>(file[4]) + 256 * static_cast<unsigned char>(file[5]),
              2 * kRows);
}

constexpr int kWideFields = 240;
constexpr int kWideRecords = 8;

std::vector<Value> uniform(char c) {
    return std::vector<Value>(kWideFields, std::string(250, c));
}

// For a second and a half from its start, rewrites whole records of the table, each with one
// letter: one record at a time (argument "single") or two in a batch ("batches").
TESTKIT_CHILD_ROLE(rewriteWholeRecords) {
    const bool useBatches = arguments.at(1) == QLatin1String("batches");
    dbf::Table t(arguments.at(0).toStdString(), dbf::OpenMode::ReadWrite);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (unsigned n = 0; std::chrono::steady_clock::now() < until; ++n) {
        const auto index = (n * 7 + (useBatches ? 3u : 0u)) % kWideRecords;
        const char c = static_cast<char>('A' + n % 26);
        if (useBatches) {
            t.apply({{dbf::Change::Kind::Update, index, uniform(c)},
                     {dbf::Change::Kind::Update, (index + 1) % kWideRecords, uniform(c)}});
        } else {
            t.update(index, uniform(c));
        }
    }
    return 0;
}

TEST(Concurrency, ReaderNeverSeesATornRecord) {
    TempDir dir;
    const std::string path = dir.file("Contract.DBF");
    std::vector<dbf::FieldDescriptor> fields;
    for (int i = 0; i < kWideFields; ++i) {
        fields.push_back(C(("F" + std::to_string(i)).c_str(), 250)); // 60,001-byte records
    }
    dbf::Table::create(path, fields);
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        for (int i = 0; i < kWideRecords; ++i) {
            t.append(uniform('A'));
        }
    }
    ChildProcess a("rewriteWholeRecords", {QString::fromStdString(path), QStringLiteral("single")});
    ChildProcess b("rewriteWholeRecords",
                   {QString::fromStdString(path), QStringLiteral("batches")});
    // This process reads for as long as the writers write.
    int torn = 0;
    int scans = 0;
    std::set<char> seen;
    dbf::Table t(path);
    std::vector<char> buf;
    const std::size_t rl = t.recordLength();
    // Every other scan reads three fields only, through the map of the file: the first, one in
    // the middle and the last, which must still come from one state of their record.
    std::vector<bool> some(kWideFields, false);
    some[0] = some[kWideFields / 2] = some[kWideFields - 1] = true;
    const std::size_t offsets[] = {1, 1 + 250 * (kWideFields / 2), 1 + 250 * (kWideFields - 1)};
    int partialScans = 0;
    // At least one scan of each kind, and on for as long as the writers write.
    while (a.running() || b.running() || scans < 2) {
        const bool partial = scans % 2 == 1;
        for (std::uint32_t first = 0; first < kWideRecords; first += 4) {
            const std::uint32_t n =
                partial ? t.readRawFields(first, 4, some, buf) : t.readRaw(first, 4, buf);
            for (std::uint32_t i = 0; i < n; ++i) {
                const char* rec = buf.data() + i * rl;
                seen.insert(rec[1]);
                if (partial) {
                    for (const std::size_t at : offsets) {
                        torn += std::any_of(rec + at, rec + at + 250,
                                            [&](char c) { return c != rec[1]; });
                    }
                } else {
                    torn += std::any_of(rec + 1, rec + rl, [&](char c) { return c != rec[1]; });
                }
            }
        }
        partialScans += partial;
        ++scans;
    }
    EXPECT_GT(partialScans, 0);
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    EXPECT_EQ(torn, 0) << "in " << scans << " scans";
    EXPECT_GT(seen.size(), 2u); // the writers did change records while we read
    const auto rows = scan(t);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kWideRecords));
}

// Opens the table for itself, raises the flag, and packs the table a moment later.
TESTKIT_CHILD_ROLE(packAfterAMoment) {
    dbf::Table t(arguments.at(0).toStdString(), dbf::OpenMode::Exclusive);
    Flag(arguments.at(1)).raise();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t.pack();
    return 0;
}

TEST(Concurrency, OpenWaitsForAPackInAnotherProcess) {
    TempDir dir;
    const std::string path = dir.file("Contract.DBF");
    dbf::Table::create(path, {N("IDCON", 10, 0)});
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        for (int i = 0; i < 100; ++i) {
            t.append({num(i)});
            t.setDeleted(static_cast<std::uint32_t>(i), i % 2 == 0);
        }
    }
    const Flag ready(QString::fromStdString(dir.file("ready")));
    ChildProcess packer("packAfterAMoment", {QString::fromStdString(path), ready.path()});
    ASSERT_TRUE(ready.waitRaised());
    dbf::Table t(path); // waits until the packer has closed the table: it sees the packed rows
    EXPECT_EQ(t.recordCount(), 50u);
    EXPECT_EQ(t.read(0).values[0], num(1));
    EXPECT_EQ(packer.wait(), 0);
}

TEST(Concurrency, OneWriterAtATimeReadersAlways) {
    // A reserved table keeps every other writer of the file out (another Table in this process
    // excludes like another program) until it closes; readers and a read-only open are not
    // writers and go on.
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    dbf::Table::create(path, {N("A", 8, 0)});
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        t.append({num(1)});
    }
    // Held by pointer so that it can be closed in the middle of the test.
    auto holder = std::make_unique<dbf::Table>(path, dbf::OpenMode::ReadWrite);
    holder->reserveForWriting(std::chrono::milliseconds(0));
    holder->update(0, {num(2)}); // its own writes need no second reservation

    dbf::Table other(path, dbf::OpenMode::ReadWrite);
    // Caught by hand because the message matters too: it must say the table is in use.
    try {
        other.reserveForWriting(std::chrono::milliseconds(20));
        ADD_FAILURE() << "two writers reserved one table";
    } catch (const dbf::DbError& e) {
        EXPECT_NE(e.message().find("in use by another program"), std::string::npos) << e.message();
    }
    dbf::Table reader(path);
    EXPECT_EQ(reader.read(0).values[0], num(2));
    // A table opened for reading cannot be reserved at all, whoever holds it.
    EXPECT_THROW(reader.reserveForWriting(std::chrono::milliseconds(0)), dbf::DbError);

    // Closing the holder gives up its reservation, so the other writer succeeds with no waiting
    // time.
    holder.reset();
    other.reserveForWriting(std::chrono::milliseconds(0));
    other.update(0, {num(3)});
    // The reader has stayed open since before this write and must still see the new value.
    EXPECT_EQ(reader.read(0).values[0], num(3));
}

} // namespace
