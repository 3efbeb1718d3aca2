// The table engine's file layer between processes: two writers appending at once lose no row,
// an exclusive open fails while another process has the table open, and a writer killed while it
// holds the table (in the middle of a batch or not) leaves it whole and usable.
#include "testkit/childprocess.h"
#include "testutil.h"

#include <chrono>
#include <map>
#include <thread>

using namespace dbftest;
using testkit::ChildProcess;
using testkit::Flag;

namespace {

namespace fs = std::filesystem;

constexpr int RowsPerWriter = 150;

const std::vector<dbf::FieldDescriptor> layout = {C("WHO", 8), N("N", 10, 0)};

QString text(const fs::path& path) {
    return QString::fromStdString(path.string());
}

class TwoProcessesTest : public ::testing::Test {
protected:
    void SetUp() override { dbf::Table::create(table.string(), layout); }
    std::map<std::string, std::vector<std::int64_t>> rowsByWriter() {
        dbf::Table t(table.string());
        std::map<std::string, std::vector<std::int64_t>> out;
        for (std::uint32_t i = 0; i < t.recordCount(); ++i) {
            const dbf::Record r = t.read(i);
            out[std::get<std::string>(r.values[0])].push_back(std::get<std::int64_t>(r.values[1]));
        }
        return out;
    }
    TempDir dir;
    fs::path table = dir.path() / "T.DBF";
    Flag ready{text(dir.path() / "ready")};
};

// Appends RowsPerWriter rows of the writer named by the second argument, one at a time.
TESTKIT_CHILD_ROLE(appendAsWriter) {
    dbf::Table t(arguments.at(0).toStdString(), dbf::OpenMode::ReadWrite);
    for (int i = 0; i < RowsPerWriter; ++i)
        t.append({arguments.at(1).toStdString(), std::int64_t(i)});
    return 0;
}

// Keeps the table open for reading from the raising of the first flag to that of the second.
TESTKIT_CHILD_ROLE(holdOpen) {
    dbf::Table t(arguments.at(0).toStdString(), dbf::OpenMode::Read);
    Flag(arguments.at(1)).raise();
    return Flag(arguments.at(2)).waitRaised() ? 0 : 1;
}

// Appends 50 rows as "held", raises the flag and keeps the table open until it is killed.
TESTKIT_CHILD_ROLE(appendThenHold) {
    dbf::Table t(arguments.at(0).toStdString(), dbf::OpenMode::ReadWrite);
    for (int i = 0; i < 50; ++i)
        t.append({std::string("held"), std::int64_t(i)});
    Flag(arguments.at(1)).raise();
    testkit::child::waitToBeKilled();
}

// Raises the flag, then appends batches of 2000 rows until it is killed in one of them.
TESTKIT_CHILD_ROLE(appendBatchesUntilKilled) {
    dbf::Table t(arguments.at(0).toStdString(), dbf::OpenMode::ReadWrite);
    std::vector<dbf::Change> batch(2000);
    for (std::size_t i = 0; i < batch.size(); ++i)
        batch[i].values = {std::string("batch"), std::int64_t(i)};
    Flag(arguments.at(1)).raise();
    const auto end = std::chrono::steady_clock::now() + testkit::child::KillPatience;
    while (std::chrono::steady_clock::now() < end)
        t.apply(batch);
    return 3;
}

TEST_F(TwoProcessesTest, twoWritersAppendingAtOnce_loseNoRow) {
    ChildProcess a("appendAsWriter", {text(table), QStringLiteral("a")});
    ChildProcess b("appendAsWriter", {text(table), QStringLiteral("b")});
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    const auto rows = rowsByWriter();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [who, ns] : rows) {
        ASSERT_EQ(ns.size(), std::size_t(RowsPerWriter)) << who;
        for (int i = 0; i < RowsPerWriter; ++i)
            EXPECT_EQ(ns[std::size_t(i)], i) << who; // each writer's rows in its own order
    }
}

TEST_F(TwoProcessesTest, exclusiveOpen_failsWhileAnotherProcessHasTheTableOpen) {
    const Flag done(text(dir.path() / "done"));
    ChildProcess reader("holdOpen", {text(table), ready.path(), done.path()});
    ASSERT_TRUE(ready.waitRaised());
    EXPECT_THROW(dbf::Table(table.string(), dbf::OpenMode::Exclusive), dbf::DbError);
    done.raise();
    EXPECT_EQ(reader.wait(), 0);
    EXPECT_NO_THROW(dbf::Table(table.string(), dbf::OpenMode::Exclusive));
}

TEST_F(TwoProcessesTest, writerKilledWhileHoldingTheTable_leavesItWholeAndUsable) {
    {
        ChildProcess writer("appendThenHold", {text(table), ready.path()});
        ASSERT_TRUE(ready.waitRaised());
        writer.kill(); // its handle and locks go with the process
    }
    EXPECT_EQ(rowsByWriter()["held"].size(), 50u);
    dbf::Table t(table.string(), dbf::OpenMode::Exclusive);
    t.setDeleted(0, true);
    t.pack();
    EXPECT_EQ(t.recordCount(), 49u);
}

TEST_F(TwoProcessesTest, writerKilledInABatch_leavesAllOrNothing) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        fs::remove(dir.path() / "ready");
        ChildProcess writer("appendBatchesUntilKilled", {text(table), ready.path()});
        ASSERT_TRUE(ready.waitRaised());
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 3));
        writer.kill();
    }
    // Every batch is 2000 rows: after the next opener finished or undid the one cut short, the
    // table holds whole batches only, and a writer can go on.
    dbf::Table t(table.string(), dbf::OpenMode::ReadWrite);
    EXPECT_EQ(t.recordCount() % 2000, 0u) << t.recordCount();
    t.append({std::string("after"), std::int64_t(1)});
    EXPECT_EQ(rowsByWriter()["after"].size(), 1u);
}

} // namespace
