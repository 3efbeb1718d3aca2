// Equality lookups through the index a connection keeps across statements: after every kind of
// write (by the connection itself, by another connection, straight through the table engine, by
// another process, by a program that leaves the header alone) each lookup gives what a fresh
// scan gives; inside a transaction the pending changes are seen; a lookup through the index
// reads a few records, not the table.
#include "fixture.h"

#include "../dbf/testutil.h"
#include "sql/sqllookupindex.h"
#include "testkit/bytesread.h"
#include "testkit/childprocess.h"

#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace sqltest;
using store::Database;
using testkit::bytesRead;
using testkit::ChildProcess;

namespace {

struct Probe {
    const char* column;
    QVariant value;
};

// Numbers against the numeric field by value, texts against the text field by their bytes, the
// blank text, NULL, a number against the text field, letters outside ASCII.
const Probe kProbes[] = {
    {"ID", qint64(1)},       {"ID", u"2"_qs},    {"ID", 2.0},        {"ID", 5.5},
    {"ID", qint64(8)},       {"ID", qint64(9)},  {"ID", QVariant()}, {"ID", qint64(55)},
    {"CODE", u"A"_qs},       {"CODE", u"b"_qs},  {"CODE", u""_qs},   {"CODE", u"007"_qs},
    {"CODE", qint64(7)},     {"CODE", u"Ș"_qs},  {"CODE", u"X"_qs},  {"NAME", u"doi"_qs},
    {"NAME", u"unu nou"_qs}, {"ID", qint64(20)}, {"ID", qint64(21)}, {"CODE", u"Z"_qs}};

std::vector<dbf::Value> row(std::optional<std::int64_t> id, const char* code, const char* name) {
    return {id ? dbf::Value(*id) : dbf::Value(), std::string(code), std::string(name)};
}

// T(ID, CODE, NAME): two rows share ID 2, one has no ID and a blank code; filler rows after.
std::string makeFolder(const QTemporaryDir& dir, int filler = 40) {
    const std::string file = path(dir, "T.DBF");
    std::vector<std::vector<dbf::Value>> rows = {
        row(1, "A", "unu"),     row(2, "B", "doi"),  row(2, "b", "doi bis"), row({}, "", "fara"),
        row(5, "007", "cinci"), row(6, "7", "sase"), row(7, "Ș", "sapte")};
    for (int i = 0; i < filler; ++i)
        rows.push_back(row(1000 + i, "F", "umplutura"));
    makeTable(file, {N("ID", 6, 0), C("CODE", 6), C("NAME", 20)}, rows);
    return file;
}

QList<QVariantList> lookUp(Database& db, const Probe& p) {
    return db
        .query(u"SELECT rowid, ID, CODE, NAME FROM T WHERE %1 = ? ORDER BY rowid"_qs.arg(
                   QString::fromLatin1(p.column)),
               {p.value})
        .rows;
}

// Every probe through the kept connection gives the rows a new connection's scan gives.
void expectAsFreshScan(Database& kept, const QTemporaryDir& dir, const char* step) {
    SCOPED_TRACE(step);
    for (const Probe& p : kProbes) {
        // The first lookup of a column in a new connection scans the table.
        Database fresh(dir.path());
        const auto expected = lookUp(fresh, p);
        EXPECT_EQ(lookUp(kept, p), expected)
            << p.column << " = " << p.value.toString().toStdString();
    }
}

// The writes of other processes: one statement on a data folder, a pack, a record changed by a
// program that leaves the header alone, the table replaced by an older copy. Each returns
// whether it went through.
bool inAnotherProcess(const char* role, const QStringList& arguments) {
    return ChildProcess(role, arguments).wait() == 0;
}
bool statementElsewhere(const QTemporaryDir& dir, const char* sql) {
    return inAnotherProcess("statement", {dir.path(), QString::fromLatin1(sql)});
}

TESTKIT_CHILD_ROLE(statement) {
    Database(arguments.at(0)).execute(arguments.at(1));
    return 0;
}

TESTKIT_CHILD_ROLE(pack) {
    dbf::Table t(arguments.at(0).toStdString(), dbf::OpenMode::Exclusive);
    t.pack();
    return 0;
}

// Changes a record in place and no header byte; only the file's modification time shows it
// (set a second on, so the clock's tick does not matter).
TESTKIT_CHILD_ROLE(changeARecordLeavingTheHeader) {
    const std::string file = arguments.at(0).toStdString();
    const auto when = std::filesystem::last_write_time(file);
    std::string bytes = dbftest::readAll(file);
    const auto at = bytes.find("7     sase");
    if (at == std::string::npos)
        return 1;
    bytes.replace(at, 1, "X");
    std::fstream(file, std::ios::binary | std::ios::in | std::ios::out)
        .write(bytes.data(), std::streamsize(bytes.size()));
    std::filesystem::last_write_time(file, when + std::chrono::seconds(1));
    return 0;
}

// Puts a copy of the first file in the place of the second.
TESTKIT_CHILD_ROLE(replaceByACopy) {
    const std::string saved = arguments.at(0).toStdString();
    const std::string file = arguments.at(1).toStdString();
    const std::string copy = file + ".copy";
    std::filesystem::copy_file(saved, copy);
    std::filesystem::rename(copy, file);
    return 0;
}

// Skips the test where the bytes this process reads cannot be counted, or where the count does
// not move when the table is read.
#define REQUIRE_COUNTED_READS(file)                                                                \
    do {                                                                                           \
        const qint64 before = bytesRead();                                                         \
        if (before < 0)                                                                            \
            GTEST_SKIP() << "the bytes this process reads are not counted here";                   \
        const auto whole = dbftest::readAll(file).size();                                          \
        if (bytesRead() - before < qint64(whole))                                                  \
            GTEST_SKIP() << "the count of bytes read does not move when a file is read here";      \
    } while (false)

} // namespace

TEST(SqlLookupIndex, LookupsFollowEveryWriteOfThisProcess) {
    QTemporaryDir dir;
    const std::string file = makeFolder(dir);
    Database kept(dir.path());
    expectAsFreshScan(kept, dir, "before any write");
    Database other(dir.path());
    const struct {
        const char* name;
        std::function<void()> write;
    } steps[] = {
        {"row appended here", [&] { kept.execute(u"INSERT INTO T VALUES (8, 'C', 'opt')"_qs); }},
        {"copied value changed",
         [&] { kept.execute(u"UPDATE T SET NAME = 'unu nou' WHERE ID = 1"_qs); }},
        {"key changed by another connection",
         [&] { other.execute(u"UPDATE T SET ID = 9 WHERE ID = 1"_qs); }},
        {"text key changed through the engine",
         [&] { dbf::Table(file, dbf::OpenMode::ReadWrite).update(4, row(5, "X", "cinci")); }},
        {"row deleted", [&] { kept.execute(u"DELETE FROM T WHERE CODE = 'b'"_qs); }},
        {"row undeleted", [&] { dbf::Table(file, dbf::OpenMode::ReadWrite).setDeleted(2, false); }},
        {"keys set to NULL and blank",
         [&] { other.execute(u"UPDATE T SET ID = NULL, CODE = '' WHERE ID = 6 OR ID = 8"_qs); }}};
    for (const auto& s : steps) {
        s.write();
        expectAsFreshScan(kept, dir, s.name);
    }
}

TEST(SqlLookupIndex, LookupsFollowWritesOfOtherProcesses) {
    QTemporaryDir dir;
    const std::string file = makeFolder(dir);
    const std::string saved = file + ".saved";
    std::filesystem::copy_file(file, saved);
    Database kept(dir.path());
    expectAsFreshScan(kept, dir, "before any write");
    const QString table = QString::fromStdString(file);
    const struct {
        const char* name;
        std::function<bool()> write;
    } steps[] = {
        {"looked-up value updated",
         [&] { return statementElsewhere(dir, "UPDATE T SET NAME = 'doi' WHERE ID = 5"); }},
        {"key changed",
         [&] { return statementElsewhere(dir, "UPDATE T SET ID = 55 WHERE ID = 5"); }},
        {"row appended",
         [&] { return statementElsewhere(dir, "INSERT INTO T VALUES (9, 'A', 'noua')"); }},
        {"row deleted", [&] { return statementElsewhere(dir, "DELETE FROM T WHERE ID = 1"); }},
        {"table packed", [&] { return inAnotherProcess("pack", {table}); }},
        {"record changed by a program that leaves the header alone",
         [&] { return inAnotherProcess("changeARecordLeavingTheHeader", {table}); }},
        {"file replaced by an older copy",
         [&] {
             return inAnotherProcess("replaceByACopy", {QString::fromStdString(saved), table});
         }},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(s.write()) << s.name;
        expectAsFreshScan(kept, dir, s.name);
    }
}

// Writes of the kept connection itself patch its index at commit; each step is followed by
// every probe against a fresh scan, so a key the patch missed, a row given twice or a stale row
// shows as a difference.
TEST(SqlLookupIndex, OurOwnCommitsKeepTheIndexRight) {
    QTemporaryDir dir;
    makeFolder(dir);
    Database kept(dir.path());
    expectAsFreshScan(kept, dir, "before any write");
    const auto elsewhere = [&dir](const char* sql) { return statementElsewhere(dir, sql); };
    const auto here = [&kept](std::initializer_list<const char*> statements) {
        for (const char* sql : statements)
            kept.execute(QString::fromLatin1(sql));
        return true;
    };
    const struct {
        const char* name;
        std::function<bool()> write;
    } steps[] = {
        {"key changed by id", [&] { return here({"UPDATE T SET ID = 20 WHERE ID = 1"}); }},
        {"text key changed by id", [&] { return here({"UPDATE T SET CODE = 'Z' WHERE ID = 5"}); }},
        {"other column changed by id",
         [&] { return here({"UPDATE T SET NAME = 'doi' WHERE ID = 20"}); }},
        {"key set to the value it has", [&] { return here({"UPDATE T SET ID = 2 WHERE ID = 2"}); }},
        {"key changed back", [&] { return here({"UPDATE T SET ID = 1 WHERE ID = 20"}); }},
        {"rows inserted",
         [&] {
             return here({"INSERT INTO T VALUES (21, 'Z', 'doi')",
                          "INSERT INTO T VALUES (2, 'A', 'unu nou')"});
         }},
        {"rows deleted by id", [&] { return here({"DELETE FROM T WHERE ID = 21"}); }},
        {"several statements on the table in one transaction",
         [&] {
             return here({"BEGIN", "UPDATE T SET ID = 21 WHERE ID = 7",
                          "UPDATE T SET CODE = 'A' WHERE ID = 21",
                          "INSERT INTO T VALUES (20, 'b', 'doi')",
                          "INSERT INTO T VALUES (9, 'X', 'noua')", "DELETE FROM T WHERE ID = 9",
                          "INSERT INTO T VALUES (21, 'Z', 'unu nou')",
                          "DELETE FROM T WHERE ID = 20", "COMMIT"});
         }},
        {"changes rolled back",
         [&] {
             return here({"BEGIN", "UPDATE T SET ID = 20 WHERE ID = 21",
                          "INSERT INTO T VALUES (8, 'Z', 'doi')", "ROLLBACK"});
         }},
        {"another process writes after our commit",
         [&] {
             return here({"UPDATE T SET ID = 8 WHERE ID = 6"}) &&
                    elsewhere("UPDATE T SET ID = 20, CODE = 'b' WHERE ID = 8");
         }},
        {"another process writes before our commit",
         [&] {
             // Our insert looks nothing up: the index still stands for the file before the
             // other process wrote, and must not take our commit's stamp.
             return elsewhere("INSERT INTO T VALUES (55, 'Z', 'doi')") &&
                    here({"INSERT INTO T VALUES (56, 'A', 'unu nou')"});
         }},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(s.write()) << s.name;
        expectAsFreshScan(kept, dir, s.name);
    }
}

TEST(SqlLookupIndex, ARowDeletedWhileTheStatementRunsIsNotReturned) {
    QTemporaryDir dir;
    makeFolder(dir);
    Database db(dir.path());
    Database other(dir.path());
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(lookUp(db, {"ID", qint64(2)}).size(), 2);
    // The index names rows 1 and 2; row 2 goes after the first row was handed out.
    QList<qint64> seen;
    db.forEach(u"SELECT rowid FROM T WHERE ID = 2"_qs, {},
               [&](const store::ResultSet&, const QVariantList& r) {
                   seen.push_back(r[0].toLongLong());
                   if (seen.size() == 1)
                       other.execute(u"DELETE FROM T WHERE rowid = 2"_qs);
                   return true;
               });
    EXPECT_EQ(seen, QList<qint64>{1});
}

TEST(SqlLookupIndex, ADamagedRecordFailsEveryLookupNoneAnswersFromHalfAnIndex) {
    QTemporaryDir dir;
    const std::string file = makeFolder(dir);
    // Record 20's ID holds letters.
    std::string bytes = dbftest::readAll(file);
    const std::size_t at = bytes.find("  1013F     umplutura");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 6, "  abcd");
    dbftest::writeAll(file, bytes);
    Database db(dir.path());
    for (const qint64 id : {1, 1, 1030, 1030}) {
        try {
            lookUp(db, {"ID", id});
            ADD_FAILURE() << "a lookup of " << id << " read past a damaged record";
        } catch (const store::DbError& e) {
            EXPECT_TRUE(e.message().contains(u"abcd"_qs)) << e.message().toStdString();
        }
    }
}

TEST(SqlLookupIndex, TransactionSeesItsOwnPendingChanges) {
    QTemporaryDir dir;
    makeFolder(dir);
    Database db(dir.path());
    const auto idsOf = [&](qint64 id) {
        QList<qint64> out;
        for (const auto& r :
             db.query(u"SELECT rowid FROM T WHERE ID = ? ORDER BY rowid"_qs, {id}).rows)
            out.push_back(r[0].toLongLong());
        return out;
    };
    ASSERT_EQ(idsOf(2), (QList<qint64>{1, 2}));
    ASSERT_EQ(idsOf(2), (QList<qint64>{1, 2})); // through the kept index from here on
    db.execute(u"BEGIN"_qs);
    db.execute(u"INSERT INTO T (ID, CODE) VALUES (77, 'N')"_qs);
    db.execute(u"UPDATE T SET ID = 78 WHERE rowid = 1"_qs);
    db.execute(u"DELETE FROM T WHERE rowid = 0"_qs);
    EXPECT_EQ(idsOf(77), (QList<qint64>{47}));
    EXPECT_EQ(idsOf(78), (QList<qint64>{1}));
    EXPECT_EQ(idsOf(2), (QList<qint64>{2}));
    EXPECT_EQ(idsOf(1), QList<qint64>{});
    db.execute(u"ROLLBACK"_qs);
    EXPECT_EQ(idsOf(77), QList<qint64>{});
    EXPECT_EQ(idsOf(2), (QList<qint64>{1, 2}));
    EXPECT_EQ(idsOf(1), (QList<qint64>{0}));
    db.execute(u"BEGIN"_qs);
    db.execute(u"UPDATE T SET ID = 78 WHERE rowid = 1"_qs);
    db.execute(u"COMMIT"_qs);
    EXPECT_EQ(idsOf(78), (QList<qint64>{1}));
    EXPECT_EQ(idsOf(2), (QList<qint64>{2}));
}

// Lookups through the index, and the edit of a register: a write by id, then a read of the row
// back. None reads the table once the index is there, and the read finds what the write left.
TEST(SqlLookupIndex, LookupsAndWritesByIdReadAFewRecordsNotTheTable) {
    QTemporaryDir dir;
    const std::string file = makeFolder(dir, 5000);
    REQUIRE_COUNTED_READS(file);
    const qint64 size = QFileInfo(QString::fromStdString(file)).size();
    Database db(dir.path());
    const Probe probe{"ID", qint64(3000)};
    lookUp(db, probe); // a scan
    lookUp(db, probe); // builds the index
    const struct {
        const char* name;
        const char* write; // nullptr: a lookup only
        qint64 id;
        qsizetype rows;
    } steps[] = {
        {"lookup", nullptr, 4000, 1},
        {"lookup of a repeated key", nullptr, 2, 2},
        {"other column", "UPDATE T SET NAME = 'nou' WHERE ID = 4000", 4000, 1},
        {"key", "UPDATE T SET ID = 7000 WHERE ID = 4001", 7000, 1},
        {"old key", "UPDATE T SET NAME = 'x' WHERE ID = 4001", 4001, 0},
        {"insert", "INSERT INTO T VALUES (7001, 'N', 'nou')", 7001, 1},
        {"delete", "DELETE FROM T WHERE ID = 4002", 4002, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const qint64 before = bytesRead();
        if (s.write)
            db.execute(QString::fromLatin1(s.write));
        EXPECT_EQ(lookUp(db, {"ID", s.id}).size(), s.rows);
        const qint64 read = bytesRead() - before;
        EXPECT_LT(read, size / 20) << read << " bytes read of a table of " << size;
    }
    Database fresh(dir.path());
    for (const qint64 id : {4000, 4001, 4002, 7000, 7001})
        EXPECT_EQ(lookUp(db, {"ID", id}), lookUp(fresh, {"ID", id})) << id;
}

// A connection told that lookups of a column repeat builds the index at the first one: the
// second reads a few records. Untold, the second lookup scans again (and builds it); another
// column, or the same name in another table, is not affected.
TEST(SqlLookupIndex, AnnouncedLookupsAreIndexedFromTheFirst) {
    QTemporaryDir dir;
    const std::string file = makeFolder(dir, 5000);
    REQUIRE_COUNTED_READS(file);
    const qint64 size = QFileInfo(QString::fromStdString(file)).size();
    const struct {
        const char* name;
        const char* table; // announced, nullptr for none
        const char* field;
        bool secondReadsLittle;
    } cases[] = {
        {"announced", "t", "id", true},
        {"not announced", nullptr, nullptr, false},
        {"another column announced", "T", "CODE", false},
        {"another table announced", "Alta", "ID", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Database db(dir.path());
        if (c.table)
            db.expectLookups(QString::fromLatin1(c.table), QString::fromLatin1(c.field));
        EXPECT_EQ(lookUp(db, {"ID", qint64(3000)}).size(), 1);
        const qint64 before = bytesRead();
        EXPECT_EQ(lookUp(db, {"ID", qint64(4000)}).size(), 1);
        const qint64 read = bytesRead() - before;
        if (c.secondReadsLittle)
            EXPECT_LT(read, size / 20) << read << " bytes read of a table of " << size;
        else
            EXPECT_GT(read, size / 2) << read << " bytes read of a table of " << size;
        Database fresh(dir.path());
        for (const Probe& p : kProbes)
            EXPECT_EQ(lookUp(db, p), lookUp(fresh, p)) << p.column;
    }
}

TEST(SqlLookupIndex, ACommitPatchesOnlyIndexesStandingForTheFileItChanged) {
    using store::sql::LookupIndexes;
    dbf::ChangeStamp before;
    before.header = "one";
    before.records = 3;
    dbf::ChangeStamp after = before;
    after.header = "two";
    after.records = 4;
    const auto make = [&] {
        LookupIndexes indexes;
        indexes.validate(before);
        store::sql::LookupIndex index;
        index.add("n1", 0);
        index.add("n2", 1);
        indexes.keep(0, std::move(index));
        return indexes;
    };
    // The file as committed: rows 1 and 3 hold n1, the others their old keys.
    const auto keyAt = [](std::uint32_t row, int) -> std::optional<std::string> {
        return row == 1 || row == 3 ? "n1" : "n" + std::to_string(row + 1);
    };
    using Kind = dbf::Change::Kind;
    const std::vector<dbf::Change> changes = {
        {Kind::Update, 1, {}, {true}},  // the key: n2 -> n1
        {Kind::Update, 2, {}, {false}}, // another field only: keyAt must not be asked
        {Kind::Update, 0, {}, {}},      // every field, the key unchanged: no second entry
        {Kind::Delete, 2, {}, {}},
        {Kind::Append, 0, {}, {}}};
    {
        LookupIndexes indexes = make();
        indexes.committed(before, after, changes, [&](std::uint32_t row, int column) {
            EXPECT_NE(row, 2u);
            return keyAt(row, column);
        });
        indexes.validate(after);
        ASSERT_NE(indexes.find(0), nullptr);
        EXPECT_EQ(indexes.find(0)->find("n1"), (std::vector<std::uint32_t>{0, 1, 3}));
        EXPECT_EQ(indexes.find(0)->find("n2"), (std::vector<std::uint32_t>{1}));
        EXPECT_TRUE(indexes.find(0)->find("n3").empty());
    }
    // Standing for another file, or a count the appended rows do not explain: dropped.
    dbf::ChangeStamp other = before;
    other.file.modified = 1;
    dbf::ChangeStamp miscounted = after;
    miscounted.records = 5;
    for (const auto& [from, to] : {std::pair{other, after}, std::pair{before, miscounted}}) {
        LookupIndexes indexes = make();
        indexes.committed(from, to, changes, keyAt);
        indexes.validate(to);
        EXPECT_EQ(indexes.find(0), nullptr);
    }
}

TEST(SqlLookupIndex, AConnectionKeepsAFewIndexesPerTableAndDropsThemWhenTheTableChanges) {
    store::sql::LookupIndexes indexes;
    dbf::ChangeStamp stamp;
    stamp.header = "one";
    indexes.validate(stamp);
    for (int column = 0; column < 6; ++column) {
        EXPECT_FALSE(indexes.wanted(column)); // the first lookup of a column builds nothing
        EXPECT_TRUE(indexes.wanted(column));
        store::sql::LookupIndex index;
        index.add("n1", std::uint32_t(column));
        indexes.keep(column, std::move(index));
        ASSERT_NE(indexes.find(0), nullptr); // column 0 stays the most recently used
    }
    EXPECT_EQ(indexes.size(), store::sql::LookupIndexes::kColumns);
    EXPECT_EQ(indexes.find(1), nullptr);
    ASSERT_NE(indexes.find(5), nullptr);
    EXPECT_EQ(indexes.find(5)->find("n1"), std::vector<std::uint32_t>{5});
    indexes.validate(stamp);
    EXPECT_EQ(indexes.size(), store::sql::LookupIndexes::kColumns);
    stamp.file.modified = 1;
    indexes.validate(stamp);
    EXPECT_EQ(indexes.size(), 0u);
    // Columns 0 and 5 served more than one lookup: rebuilt at once; column 4 served one and
    // waits for a second lookup.
    EXPECT_TRUE(indexes.wanted(0));
    EXPECT_TRUE(indexes.wanted(5));
    EXPECT_FALSE(indexes.wanted(4));
    EXPECT_TRUE(indexes.wanted(4));
}
