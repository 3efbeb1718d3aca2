// Journals that no batch of this engine on the table could have written (brought in with a save
// file, left by another program, cut from another table) are refused: the table stays byte for
// byte as it was and the journal is kept aside. A journal that fits is still played back.
#include "dbf/journalfile.h"
#include "dbf/tablecopy.h"
#include "testutil.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace dbftest;

namespace {

// The table the journals are aimed at: ID N(6,0), NAME C(10), four records.
struct Target {
    // The whole file as it stood after setup, kept so that journals can be cut from it and the
    // table can be compared with it or put back.
    std::string bytes;
    std::uint64_t headerLength = 0;
    std::uint64_t recordLength = 0;
    // Offset of a record counted from 0. With 97 header bytes and 17-byte records, record(1) is 97
    // + 17 = 114. The index is not checked, so a case can ask for a place past the end.
    std::uint64_t record(std::uint64_t index) const { return headerLength + index * recordLength; }
};

// One journal and the outcome expected of it. The journal is a function because the table it is
// cut from exists only once a test has run its setup.
struct HostileCase {
    const char* name;
    // Builds the journal's bytes for the table.
    std::function<std::string(const Target&)> journal;
    bool playedBack = false;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// The undo entry for the first 32 bytes at offset 0; the field descriptors after them are not part
// of it.
dbf::JournalEntry headerOf(const Target& t) {
    return {0, t.bytes.substr(0, 32)};
}

// Goes through the engine's own encoder, so what a case gets refused for is its sizes and entries,
// not a malformed encoding.
std::string sealed(std::uint64_t size, std::vector<dbf::JournalEntry> entries) {
    return dbf::encodeJournalFile(size, entries);
}

const HostileCase kCases[] = {
    {"originalSizeOfOneGiB",
     [](const Target& t) { return sealed(std::uint64_t{1} << 30, {headerOf(t)}); }},
    {"originalSizeOfOneTiB",
     [](const Target& t) { return sealed(std::uint64_t{1} << 40, {headerOf(t)}); }},
    {"originalSizeJustAboveTheTable",
     [](const Target& t) { return sealed(t.bytes.size() + 1, {headerOf(t)}); }},
    {"originalSizeInsideTheHeader", [](const Target& t) { return sealed(10, {headerOf(t)}); }},
    {"entryPastTheOriginalSize",
     [](const Target& t) {
         // Record 10 would start at 97 + 170 = 267, while the table ends at 166 bytes.
         return sealed(t.bytes.size(),
                       {headerOf(t), {t.record(10), std::string(t.recordLength, 'X')}});
     }},
    {"entryWhoseEndWrapsAround",
     [](const Target& t) {
         // The offset is 2^64 - 4, so adding the 8 bytes wraps to 4; a plain check of offset plus
         // length against the size would let it through.
         return sealed(t.bytes.size(), {headerOf(t), {~std::uint64_t{0} - 3, "XXXXXXXX"}});
     }},
    {"entryOffTheRecordBoundary",
     [](const Target& t) {
         return sealed(t.bytes.size(),
                       {headerOf(t), {t.record(1) + 3, std::string(t.recordLength, 'X')}});
     }},
    {"entryInsideTheFieldDescriptors",
     [](const Target& t) {
         // Offset 40 lies in the first field descriptor, which covers bytes 32 to 63.
         return sealed(t.bytes.size(), {headerOf(t), {40, "XXXXXXXX"}});
     }},
    {"headerWithAnotherRecordLength",
     [](const Target& t) {
         dbf::JournalEntry h = headerOf(t);
         // Byte 10 is the low byte of the record length in a DBF header: 17 becomes 24, which no
         // longer agrees with the table.
         h.bytes[10] = static_cast<char>(h.bytes[10] + 7);
         return sealed(t.bytes.size(), {h});
     }},
    {"noHeaderEntryFirst",
     [](const Target& t) {
         return sealed(t.bytes.size(), {{t.record(1), std::string(t.recordLength, 'X')}});
     }},
    {"noEntryAtAll", [](const Target& t) { return sealed(t.bytes.size(), {}); }},
    {"moreBytesThanAnyBatchWrites",
     [](const Target& t) {
         std::vector<dbf::JournalEntry> entries{headerOf(t)};
         // 2000 entries of 17 bytes make 34,000 bytes of undo for a 166-byte table, though each
         // entry alone fits a record.
         for (int i = 0; i < 2000; ++i) {
             entries.push_back({t.record(1), std::string(t.recordLength, 'X')});
         }
         return sealed(t.bytes.size(), entries);
     }},
    // The control: the undo of a batch that rewrote record 2 and appended nothing fits, and
    // playback puts its bytes back.
    {"undoOfARealBatch",
     [](const Target& t) {
         std::string old = t.bytes.substr(t.record(1), t.recordLength);
         // NAME starts at byte 7, after the deletion mark and the six bytes of ID, so "n2" becomes
         // "zz". The altered text is what shows that playback took place.
         old.replace(7, 2, "zz");
         return sealed(t.bytes.size(), {headerOf(t), {t.record(1), old}});
     },
     true},
};

class HostileJournalTest : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override {
        path = dir.file("LOG.DBF");
        dbf::Table::create(path, {N("ID", 6, 0), C("NAME", 10)});
        {
            // The inner scope closes the table before its bytes are read below.
            dbf::Table t(path, dbf::OpenMode::ReadWrite);
            for (int i = 1; i <= 4; ++i) {
                t.append({num(i), text(("n" + std::to_string(i)).c_str())});
            }
            target.recordLength = t.recordLength();
        }
        target.bytes = readAll(path);
        // The 32-byte header, two 32-byte field descriptors and the terminator byte: 97.
        target.headerLength = 32 + 2 * 32 + 1;
    }
    TempDir dir;
    std::string path;
    Target target;
};

TEST_P(HostileJournalTest, openingLeavesTheTableAsItIsUnlessTheJournalFits) {
    const HostileCase& c = GetParam();
    const std::string journal = c.journal(target);
    for (const auto mode : {dbf::OpenMode::Read, dbf::OpenMode::ReadWrite}) {
        SCOPED_TRACE(mode == dbf::OpenMode::Read ? "read" : "write");
        // Each mode starts from the same bytes, since a journal played back in the first pass has
        // changed the table.
        writeAll(path, target.bytes);
        // A journal set aside in the first pass would otherwise satisfy the existence check in the
        // second.
        std::filesystem::remove(dbf::rejectedJournalPath(path));
        writeAll(path + ".jnl", journal);
        dbf::Table t(path, mode);
        EXPECT_FALSE(std::filesystem::exists(path + ".jnl"));
        const std::string after = readAll(path);
        if (c.playedBack) {
            EXPECT_NE(after, target.bytes);
            EXPECT_EQ(after.size(), target.bytes.size());
            EXPECT_EQ(std::get<std::string>(t.read(1).values[1]), "zz");
            EXPECT_FALSE(std::filesystem::exists(dbf::rejectedJournalPath(path)));
        } else {
            EXPECT_EQ(after, target.bytes);
            ASSERT_TRUE(std::filesystem::exists(dbf::rejectedJournalPath(path)));
            const std::string aside = readAll(dbf::rejectedJournalPath(path));
            // The kept copy may be shorter than the journal, so it is compared as a prefix; the
            // check for emptiness below keeps that from passing on nothing.
            EXPECT_EQ(aside, journal.substr(0, aside.size()));
            EXPECT_FALSE(aside.empty());
            EXPECT_EQ(scan(t).size(), 4u);
        }
    }
}

// The next batch meets the journal too, before it writes: a refused one does not undo it later,
// and one that fits is undone before the batch.
TEST_P(HostileJournalTest, aBatchAfterARefusedJournalIsKept) {
    const HostileCase& c = GetParam();
    // The table is opened before the journal is planted, so it is the batch and not the opening
    // that meets it.
    dbf::Table t(path, dbf::OpenMode::ReadWrite);
    writeAll(path + ".jnl", c.journal(target));
    t.apply({dbf::Change(dbf::Change::Kind::Append, 0, {num(5), text("n5")})});
    EXPECT_FALSE(std::filesystem::exists(path + ".jnl"));
    dbf::Table r(path);
    const auto rows = scan(r);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(std::get<std::string>(rows[4].values[1]), "n5");
    EXPECT_EQ(std::get<std::string>(rows[1].values[1]), c.playedBack ? "zz" : "n2");
    if (!c.playedBack) {
        // Compares from the descriptors to the end of the fourth record, bytes 32 to 164. The
        // first 32 bytes are left out because the append changes the header, and the new row
        // begins at 165.
        EXPECT_EQ(readAll(path).substr(32, target.record(4) - 32),
                  target.bytes.substr(32, target.record(4) - 32));
    }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HostileJournalTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(RejectedJournal, isAWorkFileThatSavesLeaveOut) {
    const std::string name =
        std::filesystem::path(dbf::rejectedJournalPath("/d/LOG.DBF")).filename().string();
    EXPECT_TRUE(dbf::isTableWorkFile(name)) << name;
    EXPECT_FALSE(dbf::isTableWorkFile("LOG.DBF"));
}

} // namespace
