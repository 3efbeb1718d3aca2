// A table's stamp tells a reader, without a scan, whether anyone changed the table since it took
// the stamp: every kind of write through another connection changes it, reads and writes of
// other tables leave it, a statement that fails leaves it, so does an UPDATE that sets the values
// already there (it writes nothing), a replaced file and a missing one show too.
#include "fixture.h"

#include <QFile>

#include <utility>

using namespace sqltest;
using store::Database;

namespace {

TEST(TableStamp, everyWriteOfAnotherConnectionShowsReadsDoNot) {
    const struct {
        const char* what;
        const char* sql;
        bool changes; // whether the table's bytes change
    } writes[] = {
        {"update", "UPDATE Contract SET NUME1 = 'ALTUL' WHERE IDCON = 2", true},
        {"update to the same value", "UPDATE Contract SET NUME1 = 'IONESCU ANA' WHERE IDCON = 2",
         false},
        {"insert", "INSERT INTO Contract (IDCON, NRCON, NUME1) VALUES (7, 1, 'NOU')", true},
        {"delete", "DELETE FROM Contract WHERE IDCON = 3", true},
        {"restructure", "ALTER TABLE Contract ADD NOTA CHAR(5)", true},
    };
    for (const auto& [what, sql, changes] : writes) {
        SCOPED_TRACE(what);
        ContractFolder folder;
        Database reader(folder.dir.path());
        Database writer(folder.dir.path());
        const store::TableStamp before = reader.tableStamp(u"Contract"_qs);
        ASSERT_FALSE(before.isNull());
        reader.query(u"SELECT * FROM Contract WHERE IDCON = 2"_qs);
        writer.query(u"SELECT * FROM Contract"_qs);
        writer.execute(u"UPDATE Parcele SET SUPRAF = 1 WHERE IDPARC = 11"_qs);
        EXPECT_EQ(reader.tableStamp(u"contract"_qs), before) << "nothing wrote it yet";
        EXPECT_THROW(writer.execute(u"UPDATE Contract SET NUME1 = ? WHERE IDCON = 2"_qs,
                                    {QString(41, u'X')}),
                     store::DbError);
        EXPECT_EQ(reader.tableStamp(u"Contract"_qs), before) << "a failed statement";
        writer.execute(QString::fromLatin1(sql));
        const store::TableStamp after = reader.tableStamp(u"Contract"_qs);
        EXPECT_EQ(after != before, changes);
        EXPECT_EQ(reader.tableStamp(u"Contract"_qs), after);
    }
}

TEST(TableStamp, replacedAndMissingFilesShow) {
    ContractFolder folder;
    Database db(folder.dir.path());
    const store::TableStamp before = db.tableStamp(u"Contract"_qs);
    // A restore puts back a copy with the same bytes.
    const QString file = QString::fromStdString(folder.contract);
    ASSERT_TRUE(QFile::copy(file, file + u".bak"_qs));
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(db.tableStamp(u"Contract"_qs).isNull());
    ASSERT_TRUE(QFile::rename(file + u".bak"_qs, file));
    EXPECT_NE(db.tableStamp(u"Contract"_qs), before);
    EXPECT_TRUE(db.tableStamp(u"Nicaieri"_qs).isNull());
}

} // namespace
