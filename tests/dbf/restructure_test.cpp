// Pack and the layout changes keep every row and every other field; a change that cannot be
// made leaves the table as it was; interrupted rewrites and batches are put right on open.
#include "dbf/journalsum.h"
#include "dbf/locks.h"
#include "testkit/childprocess.h"
#include "testkit/shortlockwaits.h"
#include "testutil.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace dbftest;
using dbf::Date;
using dbf::Value;

namespace {

// Records are 1 + 10 + 2 + 20 + 10 + 8 = 51 bytes long and the header is 32 * 6 + 1 = 193. Tests
// address these fields by position, and the sizes and offsets in them depend on there being five.
const std::vector<dbf::FieldDescriptor> kFields = {N("IDPARC", 10, 0), C("ACULTNR", 2),
                                                   C("TARLA", 20), N("SUPRAF", 10, 4), D("DATAP")};

// The values written for row i, all of which fit kFields: i % 100 stays within two characters,
// multiples of 0.0125 need four decimals, and days stop at 28 so that each month is valid. Every
// fifth ACULTNR and every third DATAP is null. Row 7 is 7, "7", "Tarla ș7", 0.0875 and 2007-08-08.
std::vector<Value> row(int i) {
    return {num(i), i % 5 == 0 ? Value{} : text(std::to_string(i % 100).c_str()),
            text(("Tarla ș" + std::to_string(i)).c_str()), i * 0.0125,
            i % 3 == 0 ? Value{} : Value{Date{2000 + i % 25, 1 + i % 12, 1 + i % 28}}};
}

// What row(i) reads back as. A null in a character field comes back as empty text, while a null
// date stays null, and the ș with a comma comes back as ş with a cedilla.
std::vector<Value> expected(int i) {
    std::vector<Value> v = row(i);
    v[1] = i % 5 == 0 ? text("") : v[1];
    v[2] = text(("Tarla ş" + std::to_string(i)).c_str());
    return v;
}

// A batch long enough to be killed in: 20000 appends, then every row of a table of `rows`
// rewritten.
std::vector<dbf::Change> longBatch(int rows) {
    // Row i gets the values of row(i + 1), so an updated row can be told from an untouched one.
    // The appended rows use 1000 to 20999, away from the numbers of the rows already there.
    std::vector<dbf::Change> batch;
    for (int i = 0; i < 20000; ++i)
        batch.push_back({dbf::Change::Kind::Append, 0, row(1000 + i)});
    for (int i = 0; i < rows; ++i)
        batch.push_back({dbf::Change::Kind::Update, static_cast<std::uint32_t>(i), row(i + 1)});
    return batch;
}

// Applies the long batch to the table of the first argument, of as many rows as the second says.
TESTKIT_CHILD_ROLE(applyTheLongBatch) {
    // Runs in a child process, so that a test can kill it without dying itself. The second
    // argument must match the table's row count, since each of those rows is updated by its
    // number.
    dbf::Table t(arguments.at(0).toStdString(), dbf::OpenMode::ReadWrite);
    t.apply(longBatch(arguments.at(1).toInt()));
    return 0;
}

class RestructureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbf::Table::create(path, kFields);
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        for (int i = 0; i < rows; ++i) {
            t.append(row(i));
        }
        // Marks rows 0, 7, ... 119 as deleted, 18 of 120, which leaves the 102 that the pack test
        // counts on.
        for (int i = 0; i < rows; i += 7) {
            t.setDeleted(static_cast<std::uint32_t>(i), true);
        }
    }
    // Doubles are compared with a tolerance because they pass through decimal text in the file;
    // other values, nulls included, must be equal. The expected value chooses the comparison. A
    // failed ASSERT leaves this helper only, not the test that called it.
    static void expectNear(const std::vector<Value>& got, const std::vector<Value>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t f = 0; f < got.size(); ++f) {
            if (const double* w = std::get_if<double>(&want[f])) {
                ASSERT_TRUE(std::holds_alternative<double>(got[f])) << f;
                EXPECT_NEAR(std::get<double>(got[f]), *w, 1e-9);
            } else {
                EXPECT_EQ(got[f], want[f]) << "field " << f;
            }
        }
    }
    // Every row in order, deletion flags kept; `map` turns the original values into the
    // expected ones.
    void expectAllRows(const std::function<std::vector<Value>(std::vector<Value>)>& map) {
        dbf::Table t(path);
        const auto rs = scan(t);
        ASSERT_EQ(rs.size(), static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rs[static_cast<std::size_t>(i)].deleted, i % 7 == 0);
            expectNear(rs[static_cast<std::size_t>(i)].values, map(expected(i)));
        }
        const std::string file = readAll(path);
        EXPECT_EQ(file.back(), 0x1A);
        // The size follows from the layout that was just read, so bytes left over from a longer
        // old file would show. With the original fields it is 5 * 32 + 33 + 120 * 51 + 1 = 6314.
        EXPECT_EQ(file.size(), t.fields().size() * 32 + 33 + rows * t.recordLength() + 1);
    }
    void expectNoSidecars() {
        EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
        EXPECT_FALSE(std::filesystem::exists(path + ".jnl"));
    }

    // Must be declared before path, whose initializer uses it.
    TempDir dir;
    std::string path = dir.file("Parcele.DBF");
    int rows = 120;
};

TEST_F(RestructureTest, PackRemovesOnlyDeletedRows) {
    {
        dbf::Table t(path, dbf::OpenMode::Exclusive);
        t.pack();
        EXPECT_EQ(t.recordCount(), 102u);
    }
    dbf::Table t(path);
    const auto rs = scan(t);
    // Counts the surviving rows while i walks the original ones: each row not marked deleted must
    // come next in rs, which checks order as well as content.
    std::size_t k = 0;
    for (int i = 0; i < rows; ++i) {
        if (i % 7 != 0) {
            ASSERT_LT(k, rs.size());
            EXPECT_FALSE(rs[k].deleted);
            expectNear(rs[k++].values, expected(i));
        }
    }
    EXPECT_EQ(k, rs.size());
    const std::string file = readAll(path);
    EXPECT_EQ(file.size(), 32u * 6 + 1 + 102u * t.recordLength() + 1);
    EXPECT_EQ(file.back(), 0x1A);
    // Low byte of the header's little-endian record count; 102 fits in it, so one byte is enough
    // to compare.
    EXPECT_EQ(file[4], 102);
    expectNoSidecars();
}

TEST_F(RestructureTest, PackNeedsExclusiveUse) {
    const testkit::ShortLockWaits quick; // refused without waiting 2 s
    // Stays open to the end of the test, so it is what the refused calls below run into. Its own
    // pack() fails too, because it was not opened exclusively.
    dbf::Table shared(path, dbf::OpenMode::ReadWrite);
    EXPECT_THROW(shared.pack(), dbf::DbError);
    // another open table keeps the exclusive open out
    EXPECT_THROW(dbf::Table(path, dbf::OpenMode::Exclusive), dbf::DbError);
    EXPECT_THROW(dbf::Table::addFields(path, {C("X", 1)}), dbf::DbError);
    EXPECT_EQ(shared.recordCount(), static_cast<std::uint32_t>(rows));
}

TEST_F(RestructureTest, AddingFieldsKeepsEveryRow) {
    dbf::Table::addFields(path, {C("CATEG", 40), N("SUPU", 10, 4), D("DATAX")});
    EXPECT_EQ(dbf::Table::readFields(path).size(), kFields.size() + 3);
    EXPECT_EQ(dbf::Table::readFields(path).back(), D("DATAX"));
    // The added fields hold no value in old rows: the character field reads as empty text, the
    // number and the date as null.
    expectAllRows([](std::vector<Value> v) {
        v.push_back(text(""));
        v.push_back(Value{});
        v.push_back(Value{});
        return v;
    });
    expectNoSidecars();
    dbf::Table t(path, dbf::OpenMode::ReadWrite);
    // An update must now give eight values, the old five first and then the added ones in the
    // order they were added.
    t.update(3, {num(3), text("ab"), text("x"), 1.5, Value{}, text("Teren arabil"), 2.25,
                 Date{2020, 5, 6}});
    EXPECT_EQ(t.read(3).values[5], text("Teren arabil"));
}

TEST_F(RestructureTest, DroppingFieldsKeepsEveryOtherField) {
    // One name is given in lower case on purpose: fields are found without regard to case.
    dbf::Table::dropFields(path, {"acultnr", "DATAP"});
    const auto fields = dbf::Table::readFields(path);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].name, "TARLA");
    expectAllRows([](std::vector<Value> v) { return std::vector<Value>{v[0], v[2], v[3]}; });
    EXPECT_THROW(dbf::Table::dropFields(path, {"NOPE"}), dbf::DbError);
    // These are the three fields still left; dropping them all is refused, as a table needs at
    // least one.
    EXPECT_THROW(dbf::Table::dropFields(path, {"IDPARC", "TARLA", "SUPRAF"}), dbf::DbError);
}

TEST_F(RestructureTest, WideningACharacterFieldKeepsEveryRow) {
    dbf::Table::changeField(path, "ACULTNR", C("ACULTNR", 4));
    EXPECT_EQ(dbf::Table::readFields(path)[1], C("ACULTNR", 4));
    expectAllRows([](std::vector<Value> v) { return v; });
    dbf::Table t(path, dbf::OpenMode::ReadWrite);
    // Four characters did not fit the old width of 2, so this shows that the new width is used for
    // writing as well as listed in the header.
    t.update(1, {num(1), text("abcd"), text("t"), 0.0, Value{}});
    EXPECT_EQ(t.read(1).values[1], text("abcd"));
    expectNoSidecars();
}

TEST_F(RestructureTest, WideningByDescriptorWithoutANameKeepsTheName) {
    dbf::FieldDescriptor wider = dbf::Table::readFields(path)[2];
    // An empty name in the new descriptor means that the old one stays.
    wider.name.clear();
    wider.length = 40;
    dbf::Table::changeField(path, "tarla", wider);
    EXPECT_EQ(dbf::Table::readFields(path)[2], C("TARLA", 40));
    expectAllRows([](std::vector<Value> v) { return v; });
    const std::string before = readAll(path);
    dbf::Table::changeField(path, "TARLA", C("TARLA", 40)); // already so: the file stays as it is
    EXPECT_EQ(readAll(path), before);
}

TEST_F(RestructureTest, ChangingNumbersAndNames) {
    // Renames the field and changes its width and decimals in a single call.
    dbf::Table::changeField(path, "SUPRAF", N("SUPRAFATA", 12, 2));
    EXPECT_EQ(dbf::Table::readFields(path)[3], N("SUPRAFATA", 12, 2));
    expectAllRows([](std::vector<Value> v) {
        // Two decimals are left, so the stored values are rounded: row 5 goes from 0.0625 to 0.06.
        // SUPRAF is never null in row(), which std::get relies on.
        v[3] = std::round(std::get<double>(v[3]) * 100) / 100;
        return v;
    });
}

TEST_F(RestructureTest, ChangesThatCannotHoldTheValuesChangeNothing) {
    const std::string before = readAll(path);
    // In order, the refused changes are: a width too short for "Tarla ...", two digits for ids
    // that reach 119, text turned into a number, a new name that another field has, a field that
    // does not exist, an added field whose name is taken, and a name with a blank.
    EXPECT_THROW(dbf::Table::changeField(path, "TARLA", C("TARLA", 5)), dbf::DbError);
    EXPECT_THROW(dbf::Table::changeField(path, "IDPARC", N("IDPARC", 2, 0)), dbf::DbError);
    EXPECT_THROW(dbf::Table::changeField(path, "TARLA", N("TARLA", 10, 0)), dbf::DbError);
    EXPECT_THROW(dbf::Table::changeField(path, "TARLA", C("IDPARC", 30)), dbf::DbError);
    EXPECT_THROW(dbf::Table::changeField(path, "NOPE", C("NOPE", 30)), dbf::DbError);
    EXPECT_THROW(dbf::Table::addFields(path, {C("TARLA", 3)}), dbf::DbError);
    EXPECT_THROW(dbf::Table::addFields(path, {C("bad name", 3)}), dbf::DbError);
    EXPECT_EQ(readAll(path), before);
    expectNoSidecars();
}

TEST_F(RestructureTest, ProductionIndexFlagIsCleared) {
    std::string b = readAll(path);
    // Byte 28 of the header holds the production index flag. Clearing it must change that byte and
    // no other, which the comparison with b below checks.
    b[28] = 1;
    writeAll(path, b);
    EXPECT_TRUE(dbf::Table::clearProductionIndexFlag(path));
    b[28] = 0;
    EXPECT_EQ(readAll(path), b);
    EXPECT_FALSE(dbf::Table::clearProductionIndexFlag(dir.file("missing.dbf")));
}

// The copy a rewrite keeps while it works: the whole file, then "DBFBAK01" and its size.
void leaveBackup(const std::string& path, const std::string& original) {
    std::string b = original + "DBFBAK01";
    // The size goes low byte first: 6314 is 0x18AA, stored as AA 18 and six zero bytes.
    for (int i = 0; i < 8; ++i) {
        b.push_back(static_cast<char>((original.size() >> (8 * i)) & 0xFF));
    }
    writeAll(path + ".bak", b);
}

TEST_F(RestructureTest, InterruptedRewriteIsPutBackOnOpen) {
    const std::string original = readAll(path);
    leaveBackup(path, original);
    // the rewrite had got half way: new header, some records, then it stopped
    writeAll(path, original.substr(0, original.size() / 2) + "garbage");
    // Each pass starts from a damaged table with a complete backup: the first from the
    // half-written file above, the second from the "x" that the end of the first pass leaves.
    // Opening just to read has to restore the table too.
    for (const auto mode : {dbf::OpenMode::Read, dbf::OpenMode::Exclusive}) {
        dbf::Table t(path, mode);
        EXPECT_EQ(readAll(path), original);
        expectNoSidecars();
        leaveBackup(path, original);
        writeAll(path, "x");
    }
    // a copy without its trailer was never finished: the table was not touched yet
    writeAll(path, original);
    // These 100 bytes replace the complete backup left by the loop. Restoring from them would cut
    // the table short.
    writeAll(path + ".bak", original.substr(0, 100));
    dbf::Table t(path, dbf::OpenMode::ReadWrite);
    EXPECT_EQ(readAll(path), original);
    expectNoSidecars();
}

TEST_F(RestructureTest, BatchesAreAllOrNothing) {
    dbf::Table t(path, dbf::OpenMode::ReadWrite);
    const std::string before = readAll(path);
    std::vector<Value> bad = row(500);
    // Seven characters do not fit ACULTNR, which has two. The bad row comes last in the batch, so
    // the three good changes before it must leave no trace either.
    bad[1] = text("toolong");
    EXPECT_THROW(t.apply({{dbf::Change::Kind::Append, 0, row(500)},
                          {dbf::Change::Kind::Update, 2, row(502)},
                          {dbf::Change::Kind::Delete, 3, {}},
                          {dbf::Change::Kind::Append, 0, bad}}),
                 dbf::DbError);
    EXPECT_THROW(
        t.apply({{dbf::Change::Kind::Update, 2, row(502)}, {dbf::Change::Kind::Delete, 9999, {}}}),
        dbf::DbError);
    EXPECT_EQ(readAll(path), before);
    expectNoSidecars();

    // The last two changes address row 120, which the first change of the same batch appends:
    // later changes see the effect of earlier ones, so their order matters.
    t.apply({{dbf::Change::Kind::Append, 0, row(500)},
             {dbf::Change::Kind::Update, 2, row(502)},
             {dbf::Change::Kind::Delete, 3, {}},
             {dbf::Change::Kind::Update, static_cast<std::uint32_t>(rows), row(501)},
             {dbf::Change::Kind::Delete, static_cast<std::uint32_t>(rows), {}}});
    expectNoSidecars();
    dbf::Table r(path);
    ASSERT_EQ(r.recordCount(), static_cast<std::uint32_t>(rows + 1));
    expectNear(r.read(2).values, expected(502));
    EXPECT_FALSE(r.read(2).deleted);
    EXPECT_TRUE(r.read(3).deleted);
    // Deleting only sets the flag; the values of the row stay readable.
    expectNear(r.read(3).values, expected(3));
    expectNear(r.read(static_cast<std::uint32_t>(rows)).values, expected(501));
    EXPECT_TRUE(r.read(static_cast<std::uint32_t>(rows)).deleted);
    EXPECT_EQ(readAll(path).back(), 0x1A);
}

// Sums each byte by xor first and multiplication second, wrapping at 64 bits. The cast to unsigned
// char keeps bytes from 0x80 up from being sign-extended into the upper bits of h.
std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Appends the lowest `bytes` bytes of v, low byte first: putInt(out, 3, 4) adds 03 00 00 00.
void putInt(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// What a writer that died in the middle of a batch leaves: the journal of a batch that rewrote
// record 4 and appended at the end, and a table with part of that batch written.
struct TornBatch {
    std::string journal;
    std::string table;
};

// The journal in the byte-wise format of earlier versions ("DBFJNL01", FNV-1a) or in the word-wise
// one ("DBFJNL02").
TornBatch tornBatch(const std::string& original, std::uint32_t rl, int rows,
                    bool wordWise = false) {
    const std::size_t hl = 32 * 6 + 1;
    std::string j = wordWise ? "DBFJNL02" : "DBFJNL01";
    // After the 8-byte mark come the table's size before the batch and the number of entries. Each
    // entry is an offset (8 bytes), a length (4) and the old bytes of that place. The size lets an
    // undo cut off what was appended.
    putInt(j, original.size(), 8);
    putInt(j, 3, 4);
    putInt(j, 0, 8);
    putInt(j, 32, 4);
    j += original.substr(0, 32);
    // The second entry is the whole of record 4, flag included; records count from 0 here.
    putInt(j, hl + 4 * rl, 8);
    putInt(j, rl, 4);
    j += original.substr(hl + 4 * rl, rl);
    // The third entry is the old end mark, the last byte of the file, which appended records
    // overwrite.
    putInt(j, original.size() - 1, 8);
    putInt(j, 1, 4);
    j += "\x1A";
    // The sum covers everything before it, the mark included. It is worked out before putInt adds
    // its first byte, so it never includes itself.
    putInt(j, wordWise ? dbf::journalWordSum(j) : fnv1a(j), 8);
    j += "DBFJEND1";
    std::string torn = original;
    // The torn table claims 122 records, has X over the IDPARC of record 4 and has lost its end
    // mark. In its place are 54 bytes of '#', one full record and 3 bytes of the next.
    torn[4] = static_cast<char>(rows + 2);
    torn.replace(hl + 4 * rl + 1, 10, "XXXXXXXXXX");
    torn.pop_back();
    torn += std::string(rl + 3, '#');
    return {j, torn};
}

TEST_F(RestructureTest, HalfWrittenBatchIsUndoneByTheNextOpener) {
    const std::string original = readAll(path);
    const std::uint32_t rl = dbf::Table(path).recordLength();
    for (const bool wordWise : {false, true}) {
        SCOPED_TRACE(wordWise ? "DBFJNL02" : "DBFJNL01");
        const auto [j, torn] = tornBatch(original, rl, rows, wordWise);
        // The same damage is set up for both modes, since even an opener that only reads must undo
        // the batch before it sees any rows.
        for (const auto mode : {dbf::OpenMode::Read, dbf::OpenMode::ReadWrite}) {
            writeAll(path, torn);
            writeAll(path + ".jnl", j);
            dbf::Table t(path, mode);
            EXPECT_EQ(readAll(path), original);
            expectNoSidecars();
        }
        // A journal damaged anywhere (size, entry count, an entry's offset or bytes, the sum) is
        // not played back: it is dropped and the table left as it is.
        for (const std::size_t at : {std::size_t(9), std::size_t(17), std::size_t(24),
                                     std::size_t(40), j.size() - 20, j.size() - 12}) {
            SCOPED_TRACE(at);
            std::string damaged = j;
            // Flips one bit. Offset 9 is in the table size, 17 in the entry count, 24 in the first
            // entry's offset and 40 in its bytes; 20 from the end is the last entry's length and
            // 12 from the end the sum.
            damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
            writeAll(path, torn);
            writeAll(path + ".jnl", damaged);
            dbf::Table t(path, dbf::OpenMode::ReadWrite);
            EXPECT_EQ(readAll(path), torn);
            expectNoSidecars();
        }
        // a journal cut short belongs to a batch that never touched the table
        writeAll(path, original);
        // Takes 3 bytes off the closing "DBFJEND1", so the journal counts as unfinished.
        writeAll(path + ".jnl", j.substr(0, j.size() - 3));
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        EXPECT_EQ(readAll(path), original);
        expectNoSidecars();
    }
}

TEST_F(RestructureTest, WritersOpenBeforeAWriterDiedUndoItsBatchFirst) {
    const std::string original = readAll(path);
    const std::uint32_t rl = dbf::Table(path).recordLength();
    const auto [j, torn] = tornBatch(original, rl, rows);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        writeAll(path, original);
        // Opened while the table is still whole, so the undo cannot come from opening it; the
        // write made through t has to notice the journal.
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        writeAll(path, torn); // the other writer dies after this table was opened
        writeAll(path + ".jnl", j);
        if (way == 0) {
            // The number returned shows the order: with the batch undone first the new row is 120,
            // while the torn header speaks of 122 records.
            EXPECT_EQ(t.append(row(777)), static_cast<std::uint32_t>(rows));
        } else if (way == 1) {
            t.update(4, row(778));
        } else {
            // Writes no values, so the right values of record 4 further down can only come from
            // the undo.
            t.setDeleted(4, true);
        }
        expectNoSidecars();
        dbf::Table r(path);
        const auto rs = scan(r);
        ASSERT_EQ(rs.size(), static_cast<std::size_t>(way == 0 ? rows + 1 : rows));
        for (int i = 0; i < rows; ++i) {
            expectNear(rs[static_cast<std::size_t>(i)].values,
                       i == 4 && way == 1 ? expected(778) : expected(i));
            // Row 4 is not among the rows deleted in SetUp, so its flag is set only where this
            // loop pass set it.
            EXPECT_EQ(rs[static_cast<std::size_t>(i)].deleted, i % 7 == 0 || (i == 4 && way == 2));
        }
        if (way == 0) {
            expectNear(rs.back().values, expected(777));
        }
        EXPECT_EQ(readAll(path).back(), 0x1A);
    }
}

TEST_F(RestructureTest, KilledBatchLeavesAllOrNothing) {
    const std::string original = readAll(path);
    bool sawOriginal = false;
    bool sawApplied = false;
    // The moment of the kill is a matter of luck, so it is tried up to 12 times, each a little
    // later than the last, until both outcomes have been seen.
    for (int attempt = 0; attempt < 12 && !(sawOriginal && sawApplied); ++attempt) {
        writeAll(path, original);
        {
            testkit::ChildProcess writer("applyTheLongBatch",
                                         {QString::fromStdString(path), QString::number(rows)});
            // wait for the journal to appear, then kill the writer a little later
            while (!std::filesystem::exists(path + ".jnl") && writer.running()) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(attempt * 1500));
            writer.kill();
        }
        // Opening settles what the killed writer left, so the count read next is either the old
        // 120 or 20120; anything between means half a batch.
        dbf::Table t(path);
        const std::uint32_t n = t.recordCount();
        if (n == static_cast<std::uint32_t>(rows)) {
            EXPECT_EQ(readAll(path), original);
            sawOriginal = true;
        } else {
            ASSERT_EQ(n, static_cast<std::uint32_t>(rows + 20000));
            const auto rs = scan(t);
            for (int i = 0; i < rows; ++i) {
                // longBatch gave row i the values of row(i + 1), so finding them in each old row
                // shows that the updates at the batch's end were applied too.
                expectNear(rs[static_cast<std::size_t>(i)].values, expected(i + 1));
            }
            expectNear(rs.back().values, expected(1000 + 19999));
            sawApplied = true;
        }
        expectNoSidecars();
    }
    // Just the undone outcome is required. Whether a writer gets to finish before it is killed
    // depends on the machine's speed, so sawApplied is not checked.
    EXPECT_TRUE(sawOriginal);
}

} // namespace
