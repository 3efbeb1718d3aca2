// Table statements (CREATE, ALTER, DROP), tables appearing and vanishing, attached folders.
#include "fixture.h"

#include "sql/sqldialect.h"

using namespace sqltest;
using store::Database;

// Runs SQL through store::Database on temporary folders, then checks the outcome on disk as well
// as through the connection, by listing the folder or reading the fields with dbf::Table. Within a
// test the statements build on one another, so their order matters. The dialect test stands apart:
// it compares the text returned by adaptStatement and opens no database. A statement that must
// fail is expected to throw store::DbError.
TEST(SqlTables, createAlterDropWorkOnTheFiles) {
    QTemporaryDir dir;
    Database db(dir.path());
    db.execute(QStringLiteral("CREATE TABLE Stoc (IDSTOC DECIMAL(10,0), DATAORA CHAR(20), "
                              "SUMA NUMERIC(10,2), ZI DATE, NR INTEGER)"));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).absoluteFilePath(u"Stoc.DBF"_qs)));
    EXPECT_TRUE(db.hasTable(u"stoc"_qs));
    // INTEGER gives no width in the statement, so the table supplies one: NR becomes a numeric
    // field of 11 without decimals. The other types keep the width and decimals written.
    EXPECT_EQ(dbf::Table::readFields(path(dir, "Stoc.DBF")),
              (std::vector<dbf::FieldDescriptor>{N("IDSTOC", 10, 0), C("DATAORA", 20),
                                                 N("SUMA", 10, 2), D("ZI"), N("NR", 11, 0)}));
    db.execute(QStringLiteral("INSERT INTO Stoc (IDSTOC, DATAORA) VALUES (1, 'azi')"));

    db.execute(QStringLiteral("ALTER TABLE Stoc ADD OBS CHAR(254), ADD COLUMN TIPCON CHAR(32)"));
    db.execute(QStringLiteral("UPDATE Stoc SET TIPCON = 'ARENDA'"));
    db.execute(QStringLiteral("ALTER TABLE Stoc DROP SUMA, DROP ZI"));
    const auto r = db.query(QStringLiteral("SELECT * FROM Stoc"));
    // Added fields go to the end and the rest close up in their old order: seven fields less SUMA
    // and ZI leave TIPCON at index 4 instead of 6.
    EXPECT_EQ(r.names,
              QStringList({u"IDSTOC"_qs, u"DATAORA"_qs, u"NR"_qs, u"OBS"_qs, u"TIPCON"_qs}));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.rows[0][1], QVariant(u"azi"_qs));
    EXPECT_EQ(r.rows[0][4], QVariant(u"ARENDA"_qs));

    db.execute(QStringLiteral("DROP TABLE Stoc"));
    EXPECT_FALSE(db.hasTable(u"Stoc"_qs));
    // The whole folder is empty, so neither the table nor a work file of the rewrites is left.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_THROW(db.query(QStringLiteral("SELECT * FROM Stoc")), store::DbError);
    db.execute(QStringLiteral("DROP TABLE IF EXISTS Stoc"));
}

TEST(SqlTables, badTableStatementsAreRefusedWithAReason) {
    QTemporaryDir dir;
    makeTable(path(dir, "Contract.DBF"), {N("IDCON", 10, 0), C("NUME1", 40)}, {});
    Database db(dir.path());
    struct Case {
        const char* sql;
        const char* message;
    };
    // NUMEFOARTELUNG has 14 characters, where a DBF field name holds 10. DECIMAL(5,4) leaves 5 - 4
    // = 1 character, which the decimal point takes, so no digit could stand before it. A and a
    // count as one name, since field names are compared without regard to case.
    const std::vector<Case> cases = {
        {"CREATE TABLE Contract (A CHAR(1))", "already exists"},
        {"CREATE TABLE X (NUMEFOARTELUNG CHAR(10))", "not a valid field name"},
        {"CREATE TABLE X (A CHAR(300))", "1 to 254"},
        {"CREATE TABLE X (A DECIMAL(21,2))", "1 to 20"},
        {"CREATE TABLE X (A DECIMAL(5,4))", "decimals"},
        {"CREATE TABLE X (A BLOB)", "unknown type"},
        {"CREATE TABLE X (A CHAR(2), a DATE)", "named twice"},
        {"CREATE TABLE \"../evil\" (A CHAR(2))", "not a valid table name"},
        {"CREATE TABLE X AS SELECT * FROM Contract", "not supported"},
        {"CREATE TABLE nimic.X (A DATE)", "no attached folder"},
        {"ALTER TABLE Contract ADD NUME1 CHAR(10)", "already has"},
        {"ALTER TABLE Contract DROP OBS", "has no field OBS"},
        {"ALTER TABLE Contract RENAME TO Y", "ADD or DROP"},
        {"ALTER TABLE Lipsa ADD A DATE", "no such table"},
        {"DROP TABLE Lipsa", "no such table"},
        {"CREATE TABLE X (A CHAR(2)", "')' expected"},
    };
    for (const auto& c : cases) {
        try {
            db.execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << c.sql << ": no error";
        } catch (const store::DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.sql << ": " << e.message().toStdString();
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({u"Contract.DBF"_qs}));
    EXPECT_EQ(dbf::Table::readFields(path(dir, "Contract.DBF")).size(), 2u);
}

// The connection is opened on an empty folder and stays open while dbf::Table and QFile change the
// files under it, so the next lookup or statement has to notice the change by itself.
TEST(SqlTables, filesCreatedChangedOrRemovedByOthersAreFollowed) {
    QTemporaryDir dir;
    Database db(dir.path());
    EXPECT_FALSE(db.hasTable(u"Log"_qs));
    makeTable(path(dir, "LOG.DBF"), {N("IDLOG", 10, 0)}, {{std::int64_t(1)}});
    EXPECT_TRUE(db.hasTable(u"Log"_qs));
    EXPECT_EQ(db.tableFile(u"log"_qs), QDir(dir.path()).absoluteFilePath(u"LOG.DBF"_qs));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(IDLOG) AS NRXX FROM Log")), QVariant(qint64(1)));
    dbf::Table::addFields(path(dir, "LOG.DBF"), {C("ACTIUNE", 120)});
    // With the field list from before addFields this statement would fail. The count is 1 because
    // a blank character field reads as an empty string; COUNT would skip a NULL.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(ACTIUNE) FROM Log")), QVariant(qint64(1)));
    QFile::remove(QString::fromStdString(path(dir, "LOG.DBF")));
    EXPECT_THROW(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log")), store::DbError);
}

TEST(SqlTables, attachedFoldersHoldWorkTables) {
    // Work table folders written without journal or sync behave as any other.
    for (const auto writes : {Database::Writes::Durable, Database::Writes::Scratch}) {
        SCOPED_TRACE(int(writes));
        ContractFolder f;
        QTemporaryDir work;
        Database db(f.dir.path());
        db.attach(u"tmp"_qs, work.path(), writes);
        db.execute(
            QStringLiteral("CREATE TABLE tmp.Rap1 (IDCON DECIMAL(10,0), SUPRAF DECIMAL(10,4))"));
        EXPECT_TRUE(QFile::exists(QDir(work.path()).absoluteFilePath(u"Rap1.DBF"_qs)));
        EXPECT_FALSE(db.hasTable(u"Rap1"_qs));
        EXPECT_TRUE(db.hasTable(u"tmp.Rap1"_qs));
        EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO tmp.Rap1 SELECT IDCON, SUM(SUPRAF) "
                                            "FROM Parcele GROUP BY IDCON")),
                  3);
        const auto r = db.query(QStringLiteral("SELECT C.NUME1, R.SUPRAF FROM Contract C "
                                               "JOIN tmp.Rap1 R ON R.IDCON = C.IDCON ORDER BY 1"));
        // Three groups give two rows: one group's IDCON has no contract, so the join drops it.
        // Sorted by name, contract 3 comes before contract 1.
        EXPECT_EQ(r.rows, (QList<QVariantList>{{u"BARBU DAN"_qs, 4.0}, {u"POPESCU ION"_qs, 3.75}}));
        db.execute(QStringLiteral("ALTER TABLE tmp.Rap1 ADD NUME1 CHAR(40)"));
        db.execute(QStringLiteral("UPDATE tmp.Rap1 SET NUME1 = (SELECT NUME1 FROM Contract C "
                                  "WHERE C.IDCON = Rap1.IDCON)"));
        // For the group without a contract the subquery yields NULL, which the character field
        // keeps as blanks and gives back as ''. That is the one row counted.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmp.Rap1 WHERE NUME1 = ''")),
                  QVariant(qint64(1)));
        db.execute(QStringLiteral("DROP TABLE tmp.Rap1"));
        EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());
        EXPECT_THROW(db.attach(u"tmp"_qs, work.path()), store::DbError);
        EXPECT_THROW(db.attach(u"x y"_qs, work.path()), store::DbError);
        db.detach(u"tmp"_qs);
        EXPECT_FALSE(db.hasTable(u"tmp.Rap1"_qs));
    }
}

// SQLite wants AS before the alias of an UPDATE's table and a bare column name on the left of SET.
// The rewriting must leave alone the qualifiers in WHERE and in subqueries, text inside string
// literals, and a SELECT.
TEST(SqlTables, olderDialectUpdatesAreAdapted) {
    struct Case {
        const char* in;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"UPDATE Contract C SET C.SUPRAFT = (SELECT SUM(SUPRAF) FROM Parcele P WHERE "
         "P.IDCON=C.IDCON)",
         "UPDATE Contract AS C SET SUPRAFT = (SELECT SUM(SUPRAF) FROM Parcele P WHERE "
         "P.IDCON=C.IDCON)"},
        {"UPDATE Contract SET Contract.A = 1, B = 2, Contract.C = (1, 2) WHERE Contract.A = 3",
         "UPDATE Contract SET A = 1, B = 2, C = (1, 2) WHERE Contract.A = 3"},
        {"UPDATE Contract SET A = 'C.A = 1'", "UPDATE Contract SET A = 'C.A = 1'"},
        {"SELECT C.A FROM Contract C", "SELECT C.A FROM Contract C"},
        {"update main.Contract as c set c.a = 1", "update main.Contract as c set a = 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::sql::adaptStatement(c.in), c.out) << c.in;
}

TEST(SqlTables, temporaryTablesOfTheConnectionStaySqlitesOwn) {
    ContractFolder f;
    Database db(f.dir.path());
    db.execute(QStringLiteral("CREATE TEMP TABLE Sume AS SELECT IDCON, SUM(SUPRAF) AS S FROM "
                              "Parcele GROUP BY IDCON"));
    db.execute(QStringLiteral("CREATE TABLE temp.Nume (IDCON INTEGER, NUME1 TEXT)"));
    // Sume has no prefix, so the name must be found among the temporary tables; looked up in the
    // folder alone, it would end like ALTER TABLE Lipsa above, with no such table.
    db.execute(QStringLiteral("ALTER TABLE Sume ADD COLUMN OBS TEXT"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT S FROM Sume WHERE IDCON = 1")), QVariant(3.75));
    db.execute(QStringLiteral("DROP TABLE Sume"));
    db.execute(QStringLiteral("DROP TABLE temp.Nume"));
    EXPECT_THROW(db.query(QStringLiteral("SELECT * FROM Sume")), store::DbError);
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files).size(), 2);
}
