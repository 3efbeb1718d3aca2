// Equality lookups through the index a connection keeps across statements: after every kind of
// write (by the connection itself, by another connection, straight through the table engine, by
// another process, by a program that leaves the header alone) each lookup gives what a fresh
// scan gives; inside a transaction the pending changes are seen; a lookup through the index
// reads a few records, not the table.
#include "fixture.h"

#include "../dbf/testutil.h"
#include "store/sqllookupindex.h"

#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace sqltest;
using dbftest::exitCode;
using dbftest::spawn;
using store::Database;

namespace {

struct Probe {
    const char* column;
    QVariant value;
};

// Numbers against the numeric field by value, texts against the text field by their bytes, the
// blank text, NULL, a number against the text field, letters outside ASCII.
const Probe kProbes[] = {{"ID", qint64(1)},   {"ID", u"2"_qs},        {"ID", 2.0},
                         {"ID", 5.5},         {"ID", qint64(8)},      {"ID", qint64(9)},
                         {"ID", QVariant()},  {"ID", qint64(55)},     {"CODE", u"A"_qs},
                         {"CODE", u"b"_qs},   {"CODE", u""_qs},       {"CODE", u"007"_qs},
                         {"CODE", qint64(7)}, {"CODE", u"Ș"_qs},      {"CODE", u"X"_qs},
                         {"NAME", u"doi"_qs}, {"NAME", u"unu nou"_qs}};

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

// Bytes this process has read from files so far.
qint64 bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    qint64 value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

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
    const auto inChild = [&](std::function<void(Database&)> work) {
        return [&dir, work] {
            return exitCode(spawn([&dir, work] {
                       Database db(dir.path());
                       work(db);
                       return true;
                   })) == 0;
        };
    };
    const struct {
        const char* name;
        std::function<bool()> write;
    } steps[] = {
        {"looked-up value updated",
         inChild([](Database& db) { db.execute(u"UPDATE T SET NAME = 'doi' WHERE ID = 5"_qs); })},
        {"key changed",
         inChild([](Database& db) { db.execute(u"UPDATE T SET ID = 55 WHERE ID = 5"_qs); })},
        {"row appended",
         inChild([](Database& db) { db.execute(u"INSERT INTO T VALUES (9, 'A', 'noua')"_qs); })},
        {"row deleted",
         inChild([](Database& db) { db.execute(u"DELETE FROM T WHERE ID = 1"_qs); })},
        {"table packed",
         [&] {
             return exitCode(spawn([&] {
                        dbf::Table t(file, dbf::OpenMode::Exclusive);
                        t.pack();
                        return true;
                    })) == 0;
         }},
        // Another program changes a record in place and no header byte; only the file's
        // modification time shows it (set a second on, so the clock's tick does not matter).
        {"record changed by a program that leaves the header alone",
         [&] {
             return exitCode(spawn([&] {
                        const auto when = std::filesystem::last_write_time(file);
                        std::string bytes = dbftest::readAll(file);
                        const auto at = bytes.find("7     sase");
                        if (at == std::string::npos)
                            return false;
                        bytes.replace(at, 1, "X");
                        std::fstream(file, std::ios::binary | std::ios::in | std::ios::out)
                            .write(bytes.data(), std::streamsize(bytes.size()));
                        std::filesystem::last_write_time(file, when + std::chrono::seconds(1));
                        return true;
                    })) == 0;
         }},
        {"file replaced by an older copy",
         [&] {
             return exitCode(spawn([&] {
                        const std::string copy = file + ".copy";
                        std::filesystem::copy_file(saved, copy);
                        std::filesystem::rename(copy, file);
                        return true;
                    })) == 0;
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

TEST(SqlLookupIndex, ALookupThroughTheIndexReadsAFewRecordsNotTheTable) {
    if (bytesRead() < 0)
        GTEST_SKIP() << "/proc/self/io is not readable here";
    QTemporaryDir dir;
    const std::string file = makeFolder(dir, 5000);
    const qint64 size = QFileInfo(QString::fromStdString(file)).size();
    Database db(dir.path());
    const Probe probe{"ID", qint64(3000)};
    lookUp(db, probe); // a scan
    lookUp(db, probe); // builds the index
    const qint64 before = bytesRead();
    EXPECT_EQ(lookUp(db, {"ID", qint64(4000)}).size(), 1);
    EXPECT_EQ(lookUp(db, {"ID", qint64(2)}).size(), 2);
    const qint64 read = bytesRead() - before;
    EXPECT_LT(read, size / 20) << read << " bytes read of a table of " << size;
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
    EXPECT_EQ(*indexes.find(5)->find("n1"), std::vector<std::uint32_t>{5});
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
