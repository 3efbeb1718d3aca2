// Repair of damaged tables: each kind of damage seen on shared folders, repaired into a table that
// keeps every sound record in order, drops and lists the others with their bytes, keeps the
// damaged file aside, and that the engine, python3-dbf and dbfread all read.
#include "dbf/repair.h"
#include "testutil.h"

#include <filesystem>
#include <sstream>

using namespace dbftest;

namespace {

// Gives the 16 data bytes of a record without its deletion flag: the id right-aligned in 6, the
// name padded to 10. For id 3 that is five blanks, "3", "nume3" and five blanks. Ids must stay
// within 6 digits, or the unsigned blank count wraps around.
std::string recordOf(int id) {
    std::string name = "nume" + std::to_string(id);
    std::string idText = std::to_string(id);
    return std::string(6 - idText.size(), ' ') + idText + name + std::string(10 - name.size(), ' ');
}

// Five records 1..5 of ID N(6,0) and NAME C(10), record length 17, header 97 bytes.
RawTable fiveRecords() {
    RawTable t;
    t.fields = {{"ID", 'N', 6}, {"NAME", 'C', 10}};
    for (int id = 1; id <= 5; ++id) {
        t.records.push_back(recordOf(id));
    }
    return t;
}

// File header, one 32-byte descriptor for each of the two fields, and the terminator byte. Record
// n, counted from 1, starts at kHeader + (n - 1) * kRecord.
constexpr std::size_t kHeader = 32 + 2 * 32 + 1;
// The deletion flag and 6 + 10 data bytes; it has to change together with the fields of
// fiveRecords().
constexpr std::size_t kRecord = 17;

struct DamageCase {
    const char* name;
    std::function<std::string()> file;
    std::vector<int> keptIds;           // in file order
    std::vector<std::uint64_t> dropped; // record numbers listed
    // Runs parallel to dropped: why[i] is the reason for dropped[i].
    std::vector<dbf::DroppedRecord::Why> why;
};

// GoogleTest picks this up by the argument's type and shows the case name instead of a dump of the
// object's bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

const DamageCase kCases[] = {
    {"holeOf0x1A",
     [] {
         std::string b = fiveRecords().bytes();
         // Blanks out record 3, bytes 131 to 147. Records 4 and 5 lie behind the end marks, so a
         // repair that stopped at the first 0x1A would lose them.
         b.replace(kHeader + 2 * kRecord, kRecord, std::string(kRecord, '\x1A'));
         return b;
     },
     {1, 2, 4, 5},
     {3},
     {dbf::DroppedRecord::Why::EndOfFileMark}},
    {"holeStartingWith0x1A",
     [] {
         std::string b = fiveRecords().bytes();
         // Changes just the flag byte of record 2, at offset 114. Its data bytes are intact, yet
         // the record is expected among the dropped.
         b[kHeader + 1 * kRecord] = '\x1A';
         return b;
     },
     {1, 3, 4, 5},
     {2},
     {dbf::DroppedRecord::Why::EndOfFileMark}},
    {"countAboveTheRecords",
     [] {
         RawTable t = fiveRecords();
         // The four records that the header promises beyond the fifth have no bytes in the file,
         // so none of them is listed as dropped.
         t.headerCount = 9;
         return t.bytes();
     },
     {1, 2, 3, 4, 5},
     {},
     {}},
    {"countBelowTheRecords",
     [] {
         RawTable t = fiveRecords();
         t.headerCount = 3;
         return t.bytes();
     },
     {1, 2, 3, 4, 5},
     {},
     {}},
    {"tornTail",
     [] {
         RawTable t = fiveRecords();
         // Without the end mark the 9 bytes added below follow record 5 directly and count as
         // record 6: the flag, the six bytes of ID and "nu".
         t.endMarker = false;
         return t.bytes() + (" " + recordOf(6)).substr(0, 9);
     },
     {1, 2, 3, 4, 5},
     {6},
     {dbf::DroppedRecord::Why::Torn}},
    {"garbageRecords",
     [] {
         std::string b = fiveRecords().bytes();
         // The literal is exactly 17 bytes long, which keeps the records after it at their
         // offsets.
         b.replace(kHeader + 1 * kRecord, kRecord, "X\x01\x02garbage\xFF\xFEzz!!!");
         // The + 1 steps over the flag, so record 4 keeps a valid flag and fails on its ID alone.
         b.replace(kHeader + 3 * kRecord + 1, 6, "  12a4"); // not a number
         return b;
     },
     {1, 3, 5},
     {2, 4},
     {dbf::DroppedRecord::Why::NoFlag, dbf::DroppedRecord::Why::BadValue}},
};

class RepairTest : public ::testing::TestWithParam<DamageCase> {
protected:
    TempDir dir;
    std::string path = dir.file("LOG.DBF");
    std::string copy = dir.file("LOG.DBF.avariat");
};

TEST_P(RepairTest, keepsTheSoundRecordsAndListsTheDroppedOnes) {
    const DamageCase& c = GetParam();
    const std::string damaged = c.file();
    writeAll(path, damaged);

    const dbf::TableDamage seen = dbf::inspectTable(path);
    EXPECT_TRUE(seen.damaged());
    EXPECT_EQ(readAll(path), damaged) << "inspecting wrote to the table";

    const dbf::TableDamage done = dbf::repairTable(path, copy);
    EXPECT_EQ(done.kept, c.keptIds.size());
    std::vector<std::uint64_t> numbers;
    std::vector<dbf::DroppedRecord::Why> why;
    for (const dbf::DroppedRecord& r : done.dropped) {
        numbers.push_back(r.number);
        why.push_back(r.why);
        EXPECT_FALSE(r.reason.empty());
        const std::size_t at = kHeader + (r.number - 1) * kRecord;
        // The raw bytes are compared with the damaged input at the record's own place. The minimum
        // matters for the torn tail: record 6 starts at 182 in a file of 191 bytes, so 9 bytes are
        // expected, not 17.
        EXPECT_EQ(r.raw, damaged.substr(at, std::min(kRecord, damaged.size() - at)));
    }
    EXPECT_EQ(numbers, c.dropped);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(readAll(copy), damaged) << "the damaged file is kept as it was";
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));

    dbf::Table t(path);
    const auto rows = scan(t);
    std::vector<int> ids;
    for (const dbf::Record& r : rows) {
        ids.push_back(static_cast<int>(std::get<std::int64_t>(r.values[0])));
        EXPECT_EQ(std::get<std::string>(r.values[1]), "nume" + std::to_string(ids.back()));
    }
    EXPECT_EQ(ids, c.keptIds);
    const std::string repaired = readAll(path);
    // The exact size shows that dropped records leave no gap: with four kept it is 97 + 68 + 1 =
    // 166 bytes.
    EXPECT_EQ(repaired.size(), kHeader + c.keptIds.size() * kRecord + 1);
    EXPECT_EQ(repaired.back(), '\x1A');
    EXPECT_FALSE(dbf::inspectTable(path).damaged());
}

TEST_P(RepairTest, otherReadersReadTheRepairedTable) {
    const PythonRun check =
        python(dbftest::quoted(std::string(TEST_SOURCE_DIR) + "/oracle_read.py") + " --check");
    // Status 127 is what a shell returns for a command it cannot find. Both codes skip the test,
    // so a machine without the Python readers does not fail it.
    if (check.status == 3 || check.status == 127) {
        GTEST_SKIP() << "/usr/bin/python3 cannot run python3-dbf and python3-dbfread: "
                     << check.output;
    }
    const DamageCase& c = GetParam();
    writeAll(path, c.file());
    dbf::repairTable(path, copy);
    const PythonRun read =
        python(dbftest::quoted(std::string(TEST_SOURCE_DIR) + "/oracle_read.py") + " " +
               dbftest::quoted(path));
    ASSERT_EQ(read.status, 0) << read.output;
    // The script's output is compared as a whole: for each reader a line of fields, then one line
    // per kept record with a blank deletion flag and the name without its padding.
    std::ostringstream expected;
    for (const char* reader : {"dbf", "dbfread"}) {
        expected << reader << "\tfields\tID:N:6:0\tNAME:C:10:0\n";
        for (const int id : c.keptIds) {
            expected << reader << "\trow\t \t" << id << "\tnume" << id << "\n";
        }
    }
    EXPECT_EQ(read.output, expected.str());
}

INSTANTIATE_TEST_SUITE_P(Damage, RepairTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(RepairSound, aSoundTableIsLeftAloneAndNoCopyIsMade) {
    TempDir dir;
    const std::string path = dir.file("Contract.DBF");
    const std::string bytes = fiveRecords().bytes();
    writeAll(path, bytes);
    const dbf::TableDamage done = dbf::repairTable(path, dir.file("copy"));
    EXPECT_FALSE(done.damaged());
    EXPECT_EQ(done.kept, 5u);
    EXPECT_EQ(readAll(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy")));
}

TEST(RepairSound, aTableInUseIsNotRepaired) {
    TempDir dir;
    const std::string path = dir.file("Contract.DBF");
    RawTable t = fiveRecords();
    // The wrong count gives the repair something to do; a sound table would be left alone.
    t.headerCount = 9;
    writeAll(path, t.bytes());
    // Shortens the wait for the lock that the table opened below keeps. The ceiling outlives this
    // test, so it is put back afterwards; EXPECT_THROW does not leave the function when it fails,
    // so that line is still reached.
    dbf::locks::setPatienceCeiling(std::chrono::milliseconds(20));
    dbf::Table other(path);
    EXPECT_THROW(dbf::repairTable(path, dir.file("copy")), dbf::DbError);
    dbf::locks::setPatienceCeiling(std::chrono::milliseconds::max());
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy")));
}

} // namespace
