// Two processes writing one table at the same time lose no row and tear no record, and a
// reader never sees a record half-written.
#include "testutil.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

using namespace dbftest;
using dbf::Value;

namespace {

std::string payload(int writer, int seq) {
    std::string s;
    for (int i = 0; s.size() < 180; ++i) {
        s += std::to_string(writer * 7919 + seq * 31 + i);
    }
    s.resize(180);
    return s;
}

std::vector<Value> appendRow(int writer, int seq) {
    return {num(writer), num(seq), payload(writer, seq)};
}

// A record written by appendRow, checked field by field.
bool intact(const std::vector<Value>& v) {
    const auto* w = std::get_if<std::int64_t>(&v[0]);
    const auto* s = std::get_if<std::int64_t>(&v[1]);
    const auto* p = std::get_if<std::string>(&v[2]);
    return w != nullptr && s != nullptr && p != nullptr &&
           *p == payload(static_cast<int>(*w), static_cast<int>(*s));
}

TEST(Concurrency, TwoWritersAppendingLoseNoRow) {
    TempDir dir;
    const std::string path = dir.file("Plati2.DBF");
    dbf::Table::create(path, {N("WRITER", 2, 0), N("SEQ", 10, 0), C("PAYLOAD", 180)});
    constexpr int kRows = 2000;
    const pid_t single = spawn([&] {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        for (int i = 0; i < kRows; ++i) {
            t.append(appendRow(1, i));
        }
        return true;
    });
    const pid_t batches = spawn([&] {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        for (int i = 0; i < kRows; i += 10) {
            std::vector<dbf::Change> batch;
            for (int k = i; k < i + 10; ++k) {
                batch.push_back({dbf::Change::Kind::Append, 0, appendRow(2, k)});
            }
            t.apply(batch);
        }
        return true;
    });
    // Meanwhile this process reads whatever is there: every record it sees is whole.
    std::size_t seenMax = 0;
    bool torn = false;
    for (int pass = 0; pass < 200 && seenMax < 2 * kRows && !torn; ++pass) {
        dbf::Table t(path);
        for (const dbf::Record& r : scan(t)) {
            torn = torn || !intact(r.values);
        }
        seenMax = std::max<std::size_t>(seenMax, t.recordCount());
    }
    EXPECT_FALSE(torn);
    EXPECT_EQ(exitCode(single), 0);
    EXPECT_EQ(exitCode(batches), 0);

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

TEST(Concurrency, ReaderNeverSeesATornRecord) {
    TempDir dir;
    const std::string path = dir.file("Contract.DBF");
    constexpr int kFields = 240;
    std::vector<dbf::FieldDescriptor> fields;
    for (int i = 0; i < kFields; ++i) {
        fields.push_back(C(("F" + std::to_string(i)).c_str(), 250)); // 60,001-byte records
    }
    dbf::Table::create(path, fields);
    constexpr int kRecords = 8;
    auto uniform = [](char c) { return std::vector<Value>(kFields, std::string(250, c)); };
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        for (int i = 0; i < kRecords; ++i) {
            t.append(uniform('A'));
        }
    }
    auto writer = [&](bool useBatches) {
        return spawn([&, useBatches] {
            dbf::Table t(path, dbf::OpenMode::ReadWrite);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            for (unsigned n = 0; std::chrono::steady_clock::now() < until; ++n) {
                const auto index = (n * 7 + (useBatches ? 3u : 0u)) % kRecords;
                const char c = static_cast<char>('A' + n % 26);
                if (useBatches) {
                    t.apply({{dbf::Change::Kind::Update, index, uniform(c)},
                             {dbf::Change::Kind::Update, (index + 1) % kRecords, uniform(c)}});
                } else {
                    t.update(index, uniform(c));
                }
            }
            return true;
        });
    };
    const pid_t a = writer(false);
    const pid_t b = writer(true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int torn = 0;
    int scans = 0;
    std::set<char> seen;
    dbf::Table t(path);
    std::vector<char> buf;
    const std::size_t rl = t.recordLength();
    // Every other scan reads three fields only, through the map of the file: the first, one in
    // the middle and the last, which must still come from one state of their record.
    std::vector<bool> some(kFields, false);
    some[0] = some[kFields / 2] = some[kFields - 1] = true;
    const std::size_t offsets[] = {1, 1 + 250 * (kFields / 2), 1 + 250 * (kFields - 1)};
    int partialScans = 0;
    while (std::chrono::steady_clock::now() < until) {
        const bool partial = scans % 2 == 1;
        for (std::uint32_t first = 0; first < kRecords; first += 4) {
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
    EXPECT_EQ(exitCode(a), 0);
    EXPECT_EQ(exitCode(b), 0);
    EXPECT_EQ(torn, 0) << "in " << scans << " scans";
    EXPECT_GT(seen.size(), 2u); // the writers did change records while we read
    const auto rows = scan(t);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRecords));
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
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t packer = spawn([&] {
        dbf::Table t(path, dbf::OpenMode::Exclusive);
        const char c = 1;
        if (write(ready[1], &c, 1) != 1) {
            return false;
        }
        usleep(300000);
        t.pack();
        return true;
    });
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    dbf::Table t(path); // waits until the packer has closed the table: it sees the packed rows
    EXPECT_EQ(t.recordCount(), 50u);
    EXPECT_EQ(t.read(0).values[0], num(1));
    EXPECT_EQ(exitCode(packer), 0);
    close(ready[0]);
    close(ready[1]);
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
    auto holder = std::make_unique<dbf::Table>(path, dbf::OpenMode::ReadWrite);
    holder->reserveForWriting(std::chrono::milliseconds(0));
    holder->update(0, {num(2)}); // its own writes need no second reservation

    dbf::Table other(path, dbf::OpenMode::ReadWrite);
    try {
        other.reserveForWriting(std::chrono::milliseconds(20));
        ADD_FAILURE() << "two writers reserved one table";
    } catch (const dbf::DbError& e) {
        EXPECT_NE(e.message().find("in use by another program"), std::string::npos) << e.message();
    }
    dbf::Table reader(path);
    EXPECT_EQ(reader.read(0).values[0], num(2));
    EXPECT_THROW(reader.reserveForWriting(std::chrono::milliseconds(0)), dbf::DbError);

    holder.reset();
    other.reserveForWriting(std::chrono::milliseconds(0));
    other.update(0, {num(3)});
    EXPECT_EQ(reader.read(0).values[0], num(3));
}

} // namespace
