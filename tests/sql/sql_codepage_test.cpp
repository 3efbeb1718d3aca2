// A table whose language driver names code page 1252 reads and writes its texts in 1252 through
// SQL, by every read path, and refuses what 1252 cannot hold.
#include "fixture.h"

#include "../dbf/testutil.h"

using namespace sqltest;
using store::Database;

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
    const std::size_t second = 32 + 64 + 1 + 17;
    EXPECT_EQ(bytes.substr(second, 17), "    2\x8Cuvre \x80     ");
    EXPECT_EQ(records(file).size(), 2u);
}

TEST(SqlCodePage, TextEqualityMatchesWhatSqliteItselfMatches) {
    // Equality on a text field is decided on the bytes as the table stores them; it must pick
    // the rows SQLite picks comparing the decoded texts (NUME || '' keeps the table out of it).
    const struct {
        const char* name;
        unsigned char driver;
        std::string stored; // NUME of record 2, 12 bytes
        QString key;
    } cases[] = {
        {"1250 diacritics", 0xC8, "\xAAtefan \xBEu  ", u"Ştefan Žu"_qs},
        {"1250 cedilla stored, comma-below asked", 0xC8, "\xAAtefan     ", u"Ștefan"_qs},
        {"1252 letters", 0x57, "\xC9lise\xD1      ", u"ÉliseÑ"_qs},
        {"1252 cannot hold the key", 0x57, "Tara        ", u"Țara"_qs},
        {"undefined byte reads as a replacement", 0xC8,
         "A\x98"
         "B         ",
         u"A\uFFFDB"_qs},
        {"trailing blank in the key", 0xC8, "Ana         ", u"Ana "_qs},
        {"padded with NULs", 0xC8, std::string("Ana\0\0\0\0\0\0\0\0\0", 12), u"Ana"_qs},
        {"empty key, blank field", 0xC8, "            ", u""_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        dbftest::RawTable raw;
        raw.languageDriver = c.driver;
        raw.fields = {{"ID", 'N', 4}, {"NUME", 'C', 12}};
        raw.records = {"   1Ana Maria   ", "   2" + c.stored, "   3" + c.stored};
        dbftest::writeAll(path(dir, "T.DBF"), raw.bytes());
        Database db(dir.path());
        const auto ids = [&](const char* where) {
            return db
                .query(u"SELECT ID FROM T WHERE %1 ORDER BY ID"_qs.arg(QLatin1String(where)),
                       {c.key})
                .rows;
        };
        const auto bySqlite = ids("NUME || '' = ?");
        EXPECT_EQ(ids("NUME = ?"), bySqlite);
        // The same again inside a transaction that changed record 3's other field.
        db.execute(QStringLiteral("BEGIN"));
        db.execute(QStringLiteral("UPDATE T SET ID = 30 WHERE ID = 3"));
        EXPECT_EQ(ids("NUME = ?"), ids("NUME || '' = ?"));
        db.execute(QStringLiteral("ROLLBACK"));
    }
}
