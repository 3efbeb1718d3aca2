// Database::readTable against query() on the same table: same names, kinds, value types and
// rows in the same order, for the orders it reads itself and for the ones it hands to query().
#include "fixture.h"

#include <fstream>
#include <numeric>

using namespace sqltest;

namespace {

// Rows of every kind the register reads: 1250 letters, blanks, whole and decimal numbers,
// dates, texts that repeat down a column and texts that do not, one deleted record.
struct MixedFolder {
    // Declared before file, because members are initialised in declaration order and file takes
    // its path from dir.
    QTemporaryDir dir;
    std::string file = path(dir, "Mixt.DBF");
    MixedFolder() {
        const std::vector<std::string> places = {"LUNCA", "DEALUL MARE", "ŞESUL ŢIGĂNEŞTI", ""};
        std::vector<std::vector<dbf::Value>> rows;
        for (int i = 0; i < 1300; ++i) {
            // Days stop at 28, so they fit any month: i = 8 gives year 2003, month 9, day 9, while
            // i = 7 gives a blank date.
            const dbf::Value date =
                i % 7 == 0 ? dbf::Value()
                           : dbf::Value(dbf::Date{2000 + i % 5, 1 + i % 12, 1 + i % 28});
            const dbf::Value sum = i % 11 == 0 ? dbf::Value() : dbf::Value(i * 0.25 - 40);
            // The number restarts after 996, but i and i + 997 differ in parity, so the suffix
            // keeps the names apart: record 1 is "NUME 1 Ă", record 998 "NUME 1". COD stays within
            // -4 to 4, which gives sorts plenty of ties.
            rows.push_back({std::string("NUME ") + std::to_string(i % 997) + (i % 2 ? " Ă" : ""),
                            std::int64_t(i), places[std::size_t(i % 4)], date, sum,
                            i % 13 == 0 ? dbf::Value() : dbf::Value(std::int64_t(i % 9 - 4))});
        }
        // patchName and the byte offset in failsAsTheQueryFails depend on these six fields, their
        // widths and their order.
        makeTable(file,
                  {C("NUME", 30), N("IDX", 8, 0), C("LOC", 40), D("DATA"), N("SUMA", 12, 2),
                   N("COD", 3, 0)},
                  rows);
        // t is destroyed when the constructor ends, before a test opens the folder. Marking
        // records 5 and 1299 leaves 1298 of the 1300 visible.
        dbf::Table t(file, dbf::OpenMode::ReadWrite);
        t.setDeleted(5, true);
        t.setDeleted(1299, true);
    }
    // Overwrites the first bytes of field NUME (the first field) of record `index`.
    void patchName(std::uint32_t index, const std::string& bytes) const {
        // The header takes 225 bytes and a record 102, deletion flag included; the last + 1 of the
        // seek steps over that flag. Index 3 lands at 225 + 306 + 1 = 532.
        const std::uint32_t header = 32 + 32 * 6 + 1, length = 1 + 30 + 8 + 40 + 8 + 12 + 3;
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(header + index * length + 1);
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }
};

// A failed ASSERT leaves only this function, so the calling test goes on with its next order. Row
// counts are compared first because the loop indexes fast by the size of sql.
void expectSame(const store::ResultSet& fast, const store::ResultSet& sql, const QString& order) {
    ASSERT_EQ(fast.names, sql.names) << order.toStdString();
    ASSERT_EQ(fast.kinds, sql.kinds) << order.toStdString();
    ASSERT_EQ(fast.rowCount(), sql.rowCount()) << order.toStdString();
    for (int r = 0; r < sql.rowCount(); ++r)
        for (int c = 0; c < sql.fieldCount(); ++c) {
            const QVariant& a = fast.rows[r][c];
            const QVariant& b = sql.rows[r][c];
            // QVariant equality alone is too lenient: it converts between number types, so 1
            // equals 1.0, and a null QString equals an empty one.
            ASSERT_TRUE(a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b &&
                        a.toString().isNull() == b.toString().isNull())
                << order.toStdString() << " row " << r << " " << sql.names[c].toStdString() << ": "
                << a.toString().toStdString() << " vs " << b.toString().toStdString();
        }
}

// Every row of compactly held rows, as the ResultSet they stand for.
store::ResultSet whole(const store::CompactRows& rows) {
    QList<int> all(rows.rowCount());
    std::iota(all.begin(), all.end(), 0);
    return rows.toResultSet(all);
}

} // namespace

TEST(ReadTable, givesTheRowsOfTheSameQuery) {
    MixedFolder f;
    // These eight bytes replace "NUME 3 Ă" exactly, as it also takes eight bytes in 1250, so
    // nothing of the old name remains.
    f.patchName(3, "\x81\x83\x88\x90\x98\x80\xAA\xFE"); // undefined 1250 positions, €, Ş, ţ
    store::Database db(f.dir.path());
    const QStringList fields = {u"NUME"_qs, u"IDX"_qs,  u"LOC"_qs,
                                u"DATA"_qs, u"SUMA"_qs, u"COD"_qs};
    const QString orders[] = {
        QString(),
        u"ORDER BY IDX"_qs,
        u"ORDER BY LOC DESC, NUME, IDX"_qs,
        u"order by data asc, suma desc, cod"_qs,
        u"ORDER BY COD, DATA"_qs,    // ties: SQLite's order of equal keys is kept
        u"ORDER BY 3, 1"_qs,         // positions: left to query()
        u"ORDER BY LENGTH(NUME)"_qs, // expressions: left to query()
    };
    for (const QString& order : orders) {
        const QString sql = u"SELECT "_qs + fields.join(u", "_qs) + u" FROM Mixt\n"_qs + order;
        const store::ResultSet viaQuery = db.query(sql);
        expectSame(db.readTable(u"Mixt"_qs, fields, order), viaQuery, order);
        expectSame(whole(db.readTableCompact(u"Mixt"_qs, fields, order)), viaQuery,
                   order + u" (compact)"_qs);
    }
    expectSame(db.readTable(u"mixt"_qs, {u"SUMA"_qs, u"NUME"_qs}, u"ORDER BY SUMA"_qs),
               db.query(u"SELECT SUMA, NUME FROM mixt ORDER BY SUMA"_qs), u"two fields"_qs);
    const store::ResultSet rows = db.readTable(u"Mixt"_qs, fields, u"ORDER BY IDX"_qs);
    EXPECT_EQ(rows.rowCount(), 1298);
    // Row 3 is record 3: IDX rises with the record number and the first hidden record is 5.
    EXPECT_EQ(rows.rows[3][0].toString(), u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD€Şţ"_qs);
}

TEST(ReadTable, aFieldNamedRowidDoesNotStandInForTheRecordNumber) {
    QTemporaryDir dir;
    // No ROWID value equals its record's number (0, 1, 2). Fetching the sorted records by this
    // field would turn C, B, A into B, A, C.
    makeTable(path(dir, "Ids.DBF"), {N("ROWID", 5, 0), C("NUME", 10)},
              {{std::int64_t(2), std::string("A")},
               {std::int64_t(0), std::string("B")},
               {std::int64_t(1), std::string("C")}});
    store::Database db(dir.path());
    expectSame(db.readTable(u"Ids"_qs, {u"NUME"_qs}, u"ORDER BY NUME DESC"_qs),
               db.query(u"SELECT NUME FROM Ids ORDER BY NUME DESC"_qs), u"ROWID field"_qs);
}

TEST(ReadTable, failsAsTheQueryFails) {
    MixedFolder f;
    store::Database db(f.dir.path());
    struct Case {
        QString table, order;
        QStringList fields;
    };
    // The last case carries a second statement in the order text; the count after the loop shows
    // that no row was deleted by it.
    const std::vector<Case> cases = {
        {u"Mixt"_qs, u"ORDER BY NOSUCH"_qs, {u"NUME"_qs}},
        {u"Mixt"_qs, QString(), {u"NUME"_qs, u"NOSUCH"_qs}},
        {u"Lipsa"_qs, QString(), {u"NUME"_qs}},
        {u"Mixt"_qs, u"ORDER BY IDX; DELETE FROM Mixt"_qs, {u"NUME"_qs}},
    };
    for (const Case& c : cases) {
        const QString sql =
            u"SELECT "_qs + c.fields.join(u", "_qs) + u" FROM "_qs + c.table + u"\n"_qs + c.order;
        EXPECT_THROW(db.query(sql), store::DbError) << sql.toStdString();
        EXPECT_THROW(db.readTable(c.table, c.fields, c.order), store::DbError) << sql.toStdString();
        EXPECT_THROW(db.readTableCompact(c.table, c.fields, c.order), store::DbError)
            << sql.toStdString();
    }
    EXPECT_EQ(db.query(u"SELECT COUNT(*) FROM Mixt"_qs).rows[0][0].toLongLong(), 1298);

    // A number field holding garbage: the same message either way.
    std::fstream file(f.file, std::ios::in | std::ios::out | std::ios::binary);
    // Start of IDX in record 7: 225 + 7 * 102 + 1 + 30 = 970. The eight bytes fill the field, and
    // the record is not deleted, so a full read must meet them.
    file.seekp(32 + 32 * 6 + 1 + 7 * 102 + 1 + 30);
    file.write("   12x3a", 8);
    file.close();
    QString viaQuery, viaRead, viaCompact;
    try {
        db.query(u"SELECT NUME, IDX FROM Mixt ORDER BY NUME"_qs);
    } catch (const store::DbError& e) {
        viaQuery = e.message();
    }
    try {
        db.readTable(u"Mixt"_qs, {u"NUME"_qs, u"IDX"_qs}, u"ORDER BY NUME"_qs);
    } catch (const store::DbError& e) {
        viaRead = e.message();
    }
    try {
        db.readTableCompact(u"Mixt"_qs, {u"NUME"_qs, u"IDX"_qs}, u"ORDER BY NUME"_qs);
    } catch (const store::DbError& e) {
        viaCompact = e.message();
    }
    // Without this check, three calls that did not throw would leave three empty messages and the
    // comparisons below would pass.
    EXPECT_FALSE(viaQuery.isEmpty());
    EXPECT_EQ(viaRead, viaQuery);
    EXPECT_EQ(viaCompact, viaQuery);
}
