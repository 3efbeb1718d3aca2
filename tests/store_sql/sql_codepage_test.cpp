// A table whose language driver names code page 1252 reads and writes its texts in 1252 through
// SQL, by every read path, and refuses what 1252 cannot hold.
#include "fixture.h"

#include "../dbf/testutil.h"

using namespace sqltest;
using store::Database;

// Builds a small table byte by byte, reads it through a query, a table read and a bound
// comparison, then writes to it and checks the raw bytes, so that an error made alike in reading
// and writing cannot hide.
TEST(SqlCodePage, A1252TableReadsAndWritesIn1252) {
    QTemporaryDir dir;
    const std::string file = path(dir, "Vest.DBF");
    dbftest::RawTable raw;
    raw.languageDriver = 0x57; // ANSI, 1252
    raw.fields = {{"ID", 'N', 4}, {"NUME", 'C', 12}};
    raw.records = {"   1\xC9lise\xD1      ", "   2Ana         "};
    dbftest::writeAll(file, raw.bytes());

    Database db(dir.path());
    const QList<QVariantList> want = {{qint64(1), u"ÉliseÑ"_qs}, {qint64(2), u"Ana"_qs}};
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID, NUME FROM Vest ORDER BY ID")).rows, want);
    EXPECT_EQ(db.readTable(u"Vest"_qs, {u"ID"_qs, u"NUME"_qs}, u"ORDER BY ID"_qs).rows, want);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ID FROM Vest WHERE NUME = ?"), {u"ÉliseÑ"_qs}),
              QVariant(qint64(1)));

    EXPECT_EQ(db.execute(QStringLiteral("UPDATE Vest SET NUME = ? WHERE ID = 2"), {u"Œuvre €"_qs}),
              1);
    try {
        db.execute(QStringLiteral("INSERT INTO Vest VALUES (3, ?)"), {u"Țară"_qs});
        ADD_FAILURE() << "a text 1252 cannot hold was written";
    } catch (const store::DbError& e) {
        EXPECT_TRUE(e.message().contains(u"code page 1252"_qs)) << e.message().toStdString();
    }
    const std::string bytes = dbftest::readAll(file);
    // Skips the 32-byte header, two 32-byte field descriptors, the terminator and the first record
    // of 1 + 4 + 12 = 17 bytes.
    const std::size_t second = 32 + 64 + 1 + 17;
    // Deletion mark, ID, then the text: Œ is 8C and € is 80, padded to 12 bytes.
    EXPECT_EQ(bytes.substr(second, 17), "    2\x8Cuvre \x80     ");
    // The refused insert left no record behind.
    EXPECT_EQ(records(file).size(), 2u);
}
