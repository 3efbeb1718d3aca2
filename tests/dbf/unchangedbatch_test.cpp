// A batch writes only the records whose bytes it changes: a record set to the values it holds is
// neither journalled nor written, and a batch that changes nothing leaves the file untouched
// (no header write, so no new date, change counter or modification time, and no sync).
// Scratch batches write the same bytes as journalled ones, without a journal. Long batches read
// and write their records in runs of neighbours.
#include "testutil.h"

#include <chrono>

using namespace dbftest;
using dbf::Change;
using dbf::Value;

namespace {

using Kind = Change::Kind;

// A modification time long past, which any write replaces by the present.
const std::filesystem::file_time_type kAged =
    std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 25);

// countedTable() with record 2 deleted, the header date set to 1 January 2001 and the file's
// modification time to kAged, so that any write shows.
std::string agedTable(const TempDir& dir) {
    const std::string path = countedTable(dir, "T.DBF");
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        t.setDeleted(2, true);
    }
    std::string bytes = readAll(path);
    bytes[1] = 101;
    bytes[2] = 1;
    bytes[3] = 1;
    writeAll(path, bytes);
    std::filesystem::last_write_time(path, kAged);
    return path;
}

} // namespace

TEST(UnchangedBatches, ABatchThatChangesNoByteWritesNothing) {
    const struct {
        const char* name;
        std::vector<Change> batch;
    } cases[] = {
        {"every field set to its value", {{Kind::Update, 0, {num(1), text("n1")}}}},
        {"one field set to its value", {{Kind::Update, 1, {num(99), text("n2")}, {false, true}}}},
        {"several records, twice over",
         {{Kind::Update, 0, {num(1), text("n1")}},
          {Kind::Update, 1, {num(2), text("n2")}},
          {Kind::Update, 0, {num(1), text("n1")}}}},
        {"a deleted record deleted again", {{Kind::Delete, 2, {}}}},
        {"a text given with the blanks the field pads it with",
         {{Kind::Update, 1, {num(2), text("n2        ")}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto durability :
             {dbf::Table::Durability::Journalled, dbf::Table::Durability::Scratch}) {
            TempDir dir;
            const std::string path = agedTable(dir);
            const std::string before = readAll(path);
            // As the file system keeps it (some keep coarser times than they are given).
            const auto aged = std::filesystem::last_write_time(path);
            {
                dbf::Table t(path, dbf::OpenMode::ReadWrite);
                t.apply(c.batch, durability);
                EXPECT_EQ(t.recordCount(), 3u);
            }
            EXPECT_EQ(readAll(path), before);
            EXPECT_EQ(std::filesystem::last_write_time(path), aged);
            EXPECT_FALSE(std::filesystem::exists(path + ".jnl"));
        }
    }
}

TEST(UnchangedBatches, ChangedRecordsAreWrittenBesideUnchangedOnes) {
    const struct {
        const char* name;
        std::vector<Change> batch;
        std::vector<std::string> rows;
    } cases[] = {
        {"one changed, one as it was",
         {{Kind::Update, 0, {num(1), text("n1")}}, {Kind::Update, 1, {num(2), text("nou")}}},
         {" 1:n1", " 2:nou", "*3:n3"}},
        {"a change undone by the next change of the batch",
         {{Kind::Update, 0, {num(5), text("x")}},
          {Kind::Update, 0, {num(1), text("n1")}},
          {Kind::Delete, 1, {}}},
         {" 1:n1", "*2:n2", "*3:n3"}},
        {"unchanged records and an append",
         {{Kind::Update, 0, {num(1), text("n1")}}, {Kind::Append, 0, {num(4), text("n4")}}},
         {" 1:n1", " 2:n2", "*3:n3", " 4:n4"}},
        {"neighbours written in one run",
         {{Kind::Update, 0, {num(7), text("a")}},
          {Kind::Update, 1, {num(8), text("b")}},
          {Kind::Update, 2, {num(9), text("c")}}},
         {" 7:a", " 8:b", "*9:c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto durability :
             {dbf::Table::Durability::Journalled, dbf::Table::Durability::Scratch}) {
            TempDir dir;
            const std::string path = agedTable(dir);
            const auto aged = std::filesystem::last_write_time(path);
            const std::uint32_t counter = dbf::Table(path).changeStamp().counter();
            {
                dbf::Table t(path, dbf::OpenMode::ReadWrite);
                t.apply(c.batch, durability);
            }
            dbf::Table t(path);
            EXPECT_EQ(idNameRows(t), c.rows);
            EXPECT_EQ(t.changeStamp().counter(), counter + 1);
            EXPECT_NE(readAll(path)[1], 101); // dated today
            EXPECT_NE(std::filesystem::last_write_time(path), aged);
            EXPECT_FALSE(std::filesystem::exists(path + ".jnl"));
            EXPECT_EQ(readAll(path).back(), 0x1A);
        }
    }
}

TEST(UnchangedBatches, ALongBatchReadsAndWritesInRunsAndKeepsEveryRecord) {
    // 9,000 records: every one but record 8,000 in the batch (a run longer than one read takes),
    // every fifth set to what it holds (so the writes come in runs between them), plus appends.
    constexpr int kRecords = 9000;
    const auto name = [](int i, bool changed) { return (changed ? "x" : "n") + std::to_string(i); };
    for (const auto durability :
         {dbf::Table::Durability::Journalled, dbf::Table::Durability::Scratch}) {
        TempDir dir;
        const std::string path = dir.file("T.DBF");
        dbf::Table::create(path, {N("ID", 6, 0), C("NAME", 10)});
        {
            dbf::Table t(path, dbf::OpenMode::ReadWrite);
            std::vector<Change> rows;
            for (int i = 0; i < kRecords; ++i)
                rows.push_back({Kind::Append, 0, {num(i), Value(name(i, false))}});
            t.apply(rows);
            std::vector<Change> batch;
            for (int i = 0; i < kRecords; ++i)
                if (i != 8000)
                    batch.push_back(
                        {Kind::Update, std::uint32_t(i), {num(i), Value(name(i, i % 5 != 0))}});
            batch.push_back({Kind::Append, 0, {num(kRecords), Value(name(kRecords, true))}});
            t.apply(batch, durability);
        }
        dbf::Table t(path);
        const auto rows = scan(t);
        ASSERT_EQ(rows.size(), std::size_t(kRecords + 1));
        for (int i = 0; i <= kRecords; ++i) {
            const bool changed = i == kRecords || (i != 8000 && i % 5 != 0);
            ASSERT_EQ(rows[std::size_t(i)].values[1], Value(name(i, changed))) << i;
            ASSERT_EQ(rows[std::size_t(i)].values[0], num(i)) << i;
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".jnl"));
    }
}
