// Writing through SQL: INSERT, INSERT ... SELECT, UPDATE (also correlated), DELETE, value checks,
// atomic statements, and rows written by others.
#include "fixture.h"

#include <QProcess>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace sqltest;
using store::Database;

namespace {
// Runs writing statements through store::Database on temporary tables and checks them from two
// sides: records() or the raw bytes show what is in the file, a SELECT shows what SQL makes of it.
// field() picks one value from the records by position; in Contract 1 is NRCON, 2 NUME1, 3 DATACON
// and 4 SUPRAFT. records() also returns rows marked as deleted, so its row numbers and counts can
// differ from those of SQL. Where a test loops over cases, each case gets a new folder, so no case
// sees the writes of another.
dbf::Value field(const std::vector<dbf::Record>& rows, std::size_t row, std::size_t column) {
    return rows.at(row).values.at(column);
}
// Returns the bytes as they are, with no line-end conversion. A file that cannot be opened gives
// an empty string.
std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(SqlWrite, insertUpdateDeleteReachTheFile) {
    ContractFolder f;
    Database db(f.dir.path());
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Contract (IDCON, NRCON, NUME1, DATACON, "
                                        "SUPRAFT) VALUES (?, ?, ?, ?, ?)"),
                         {4, qint64(15), u"DUMITRU ELENA"_qs, QDate(2022, 5, 6), 1.23456}),
              1);
    auto rows = records(f.contract);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(field(rows, 3, 2), dbf::Value(std::string("DUMITRU ELENA")));
    EXPECT_EQ(field(rows, 3, 3), dbf::Value(dbf::Date{2022, 5, 6}));
    EXPECT_EQ(field(rows, 3, 4), dbf::Value(1.2346)); // rounded to the field's 4 decimals

    EXPECT_EQ(db.execute(QStringLiteral("UPDATE Contract SET NUME1 = ?, DATACON = NULL "
                                        "WHERE IDCON = ?"),
                         {u"POPESCU IOANA"_qs, 1}),
              1);
    EXPECT_EQ(db.execute(QStringLiteral("DELETE FROM Parcele WHERE IDCON = ?"), {1}), 2);
    // execute reports the rows changed by this statement; the 2 of the DELETE just before must not
    // carry over.
    EXPECT_EQ(db.execute(QStringLiteral("SELECT * FROM Parcele")), 0); // nothing changed
    rows = records(f.contract);
    EXPECT_EQ(field(rows, 0, 2), dbf::Value(std::string("POPESCU IOANA")));
    EXPECT_TRUE(dbf::isEmpty(field(rows, 0, 3)));
    const auto parcels = records(f.parcele);
    ASSERT_EQ(parcels.size(), 4u); // deleting marks records, it does not remove them
    EXPECT_TRUE(parcels[0].deleted);
    EXPECT_TRUE(parcels[1].deleted);
    EXPECT_FALSE(parcels[2].deleted);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Parcele")), QVariant(qint64(2)));

    // INSERT ... SELECT from the same table reads the rows as they were.
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Parcele SELECT IDCON, IDPARC + 100, "
                                        "TARLADEN, SUPRAF FROM Parcele")),
              2);
    // Parcels 13 and 14 are copied as 113 and 114, 254 in all. If the INSERT read its own new rows
    // it would go on to 213 and beyond, and if it read the marked ones the deleted parcels would
    // be copied too.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUM(IDPARC) FROM Parcele")),
              QVariant(qint64(13 + 14 + 113 + 114)));
}

TEST(SqlWrite, correlatedUpdateRecomputesTheContractSurface) {
    // The older dialect's form (alias without AS, qualified target) and SQLite's own.
    const QStringList forms = {
        u"UPDATE Contract C SET C.SUPRAFT = (SELECT SUM(SUPRAF) FROM Parcele P "
        "WHERE P.IDCON = C.IDCON)"_qs,
        u"UPDATE Contract SET SUPRAFT = (SELECT SUM(SUPRAF) FROM Parcele P "
        "WHERE P.IDCON = Contract.IDCON)"_qs,
        u"UPDATE Contract SET SUPRAFT = (SELECT SUM(100 * SUPRAF) FROM Parcele "
        "WHERE Parcele.IDCON = ?) / 100 WHERE IDCON = ?"_qs,
    };
    for (const QString& sql : forms) {
        ContractFolder f;
        Database db(f.dir.path());
        const bool one = sql.contains(QLatin1Char('?'));
        // A form with placeholders handles one contract, so it runs once per id with the id bound
        // twice. The others cover the whole table in one run; the 0 in their list serves only to
        // make the loop run once.
        for (const int id : one ? QList<int>{1, 2, 3} : QList<int>{0})
            db.execute(sql, one ? QVariantList{id, id} : QVariantList{});
        const auto rows = records(f.contract);
        EXPECT_EQ(field(rows, 0, 4), dbf::Value(3.75)) << sql.toStdString();
        EXPECT_TRUE(dbf::isEmpty(field(rows, 1, 4))) << sql.toStdString(); // no parcels: blank
        EXPECT_EQ(field(rows, 2, 4), dbf::Value(4.0)) << sql.toStdString();
        // The blank numeric field comes back as NULL, not as 0, so a missing surface can be told
        // from a surface of zero.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUPRAFT FROM Contract WHERE IDCON = 2")),
                  QVariant());
    }
}

TEST(SqlWrite, valueThatDoesNotFitFailsTheStatementAndChangesNothing) {
    struct Case {
        const char* name;
        const char* sql;
        QVariantList values;
        const char* message; // part of the error
    };
    // The first and last cases have rows that fit besides the one that does not: contracts 1 and 2
    // get '' appended and keep their length, while BARBU DAN with 40 more letters makes 49. They
    // show whether rows already handled are taken back. 2023 was not a leap year, so 29 February
    // names no day in it.
    const std::vector<Case> cases = {
        {"text too long on the last row",
         "UPDATE Contract SET NUME1 = NUME1 || CASE WHEN IDCON = 3 THEN ? ELSE '' END",
         {QString(40, QLatin1Char('X'))},
         "Contract.NUME1"},
        {"number too wide",
         "UPDATE Contract SET SUPRAFT = IDCON * ?",
         {400000.0},
         "Contract.SUPRAFT"},
        {"outside code page 1250",
         "UPDATE Contract SET NUME1 = ? WHERE IDCON >= 2",
         {u"Жуков"_qs},
         "1250"},
        {"not a number", "UPDATE Contract SET NRCON = ?", {u"doisprezece"_qs}, "not a number"},
        {"not a date", "UPDATE Contract SET DATACON = ?", {u"31.12.2024"_qs}, "not a date"},
        {"impossible date", "UPDATE Contract SET DATACON = ?", {u"2023-02-29"_qs}, "not a date"},
        {"one bad row of an INSERT ... SELECT",
         "INSERT INTO Contract (IDCON, NUME1) SELECT IDPARC, TARLADEN || "
         "CASE WHEN IDPARC = 14 THEN ? ELSE '' END FROM Parcele",
         {QString(40, QLatin1Char('Y'))},
         "Contract.NUME1"},
    };
    for (const auto& c : cases) {
        ContractFolder f;
        const auto before = records(f.contract);
        Database db(f.dir.path());
        try {
            db.execute(QString::fromUtf8(c.sql), c.values);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const store::DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.name << ": " << e.message().toStdString();
        }
        const auto after = records(f.contract);
        ASSERT_EQ(after.size(), before.size()) << c.name;
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].values, before[i].values) << c.name << " row " << i;
        // The connection goes on working after the failure.
        EXPECT_EQ(db.execute(QStringLiteral("UPDATE Contract SET NRCON = 99 WHERE IDCON = 2")), 1);
    }
}

TEST(SqlWrite, diacriticsAndRoundingAsOtherProgramsReadThem) {
    QTemporaryDir dir;
    makeTable(path(dir, "t.dbf"), {C("NUME", 30), N("SUMA", 10, 2)}, {});
    Database db(dir.path());
    const QVariantList values[] = {
        {u"Ștefan Țăranu"_qs, 2.675}, {u"Măgură Îngustă"_qs, -2.675}, {u"ŞTEFĂNEŞTI"_qs, 0.005}};
    for (const auto& v : values)
        db.execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), v);
    const auto r = db.query(QStringLiteral("SELECT NUME, SUMA FROM t ORDER BY rowid"));
    ASSERT_EQ(r.rowCount(), 3);
    // Comma-below letters are stored as the cedilla letters of code page 1250.
    EXPECT_EQ(r.rows[0][0].toString(), u"Ştefan Ţăranu"_qs);
    EXPECT_EQ(r.rows[1][0].toString(), u"Măgură Îngustă"_qs);
    // 2.675 as a double lies slightly below 2.675, so rounding the exact binary value would give
    // 2.67. The expected 2.68 and -2.68 ask for rounding by the decimal digits, half away from
    // zero; 0.005 becomes 0.01 in the same way.
    EXPECT_DOUBLE_EQ(r.rows[0][1].toDouble(), 2.68);
    EXPECT_DOUBLE_EQ(r.rows[1][1].toDouble(), -2.68);
    EXPECT_DOUBLE_EQ(r.rows[2][1].toDouble(), 0.01);

    // This reader shares no code with the engine. The script writes UTF-8 straight to the byte
    // stream, so the locale has no say in how the diacritics come out.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import dbfread,sys\n"
                             "for r in dbfread.DBF(sys.argv[1]):\n"
                             "    sys.stdout.buffer.write(('%s|%.2f\\n' % (r['NUME'], "
                             "r['SUMA'])).encode('utf-8'))"),
              QString::fromStdString(path(dir, "t.dbf"))});
    ASSERT_TRUE(py.waitForFinished(30000));
    // A non-zero exit skips the rest and puts Python's error text in the message; the checks
    // through SQL have already run by then.
    if (py.exitCode() != 0)
        GTEST_SKIP() << "python3-dbfread is missing: " << py.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()),
              u"Ştefan Ţăranu|2.68\nMăgură Îngustă|-2.68\nŞTEFĂNEŞTI|0.01\n"_qs);
}

TEST(SqlWrite, rowsOfOtherWritersAreSeenByTheNextStatement) {
    ContractFolder f;
    Database db(f.dir.path());
    Database other(f.dir.path());
    // This first count makes the connection read the table before the others write to it, so a
    // stale view would show in the counts below.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Parcele")), QVariant(qint64(4)));
    {
        dbf::Table t(f.parcele, dbf::OpenMode::ReadWrite);
        t.append({std::int64_t(2), std::int64_t(15), std::string("VALE"), 1.0});
    }
    other.execute(QStringLiteral("INSERT INTO Parcele VALUES (2, 16, 'DEAL', 2.0)"));
    // Contract 2 had no parcels and now has 15 and 16, one from each writer; their surfaces give
    // the 1.0 + 2.0 = 3.0 of the join.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Parcele WHERE IDCON = 2")),
              QVariant(qint64(2)));
    // A join probing the new rows through the hash lookups sees them too.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUM(P.SUPRAF) FROM Contract C JOIN Parcele P "
                                       "ON P.IDCON = C.IDCON WHERE C.IDCON = 2")),
              QVariant(3.0));
}

TEST(SqlWrite, explicitTransactionKeepsEarlierStatementsWhenOneFails) {
    ContractFolder f;
    Database db(f.dir.path());
    db.execute(QStringLiteral("BEGIN"));
    db.execute(QStringLiteral("INSERT INTO Contract (IDCON, NUME1) VALUES (5, 'NOU')"));
    EXPECT_EQ(records(f.contract).size(), 3u); // nothing written before the commit
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT NUME1 FROM Contract WHERE IDCON = 5")),
              QVariant(u"NOU"_qs));
    // The failure must undo this UPDATE alone. A rollback of the whole transaction would lose
    // contract 5 and leave COMMIT without a transaction, which SQLite reports as an error.
    EXPECT_THROW(db.execute(QStringLiteral("UPDATE Contract SET NRCON = NRCON * 1e12")),
                 store::DbError);
    db.execute(QStringLiteral("COMMIT"));
    const auto rows = records(f.contract);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(field(rows, 0, 1), dbf::Value(std::int64_t(12)));
    EXPECT_EQ(field(rows, 3, 2), dbf::Value(std::string("NOU")));
}

TEST(SqlWrite, statementsRunInsideARowCallbackSeeAndWriteTheTables) {
    ContractFolder f;
    QTemporaryDir work;
    Database db(f.dir.path());
    db.attach(u"tmp"_qs, work.path());
    db.execute(QStringLiteral("CREATE TABLE tmp.Rap (IDCON DECIMAL(10,0), SUPRAF DECIMAL(10,4))"));
    int rows = 0;
    db.forEach(QStringLiteral("SELECT C.IDCON, (SELECT COUNT(*) FROM Parcele P "
                              "WHERE P.IDCON = C.IDCON) FROM Contract C ORDER BY C.IDCON"),
               {}, [&](const store::ResultSet&, const QVariantList& row) {
                   ++rows;
                   // An aggregate without GROUP BY returns one row even when nothing matches, so
                   // contract 2, which has no parcels, adds a row of two NULLs. For contracts 1
                   // and 3 the sums are 3.75 and 4.0.
                   db.execute(QStringLiteral("INSERT INTO tmp.Rap SELECT IDCON, SUM(SUPRAF) "
                                             "FROM Parcele WHERE IDCON = ?"),
                              {row[0]});
                   // This writes to the table the outer SELECT is still stepping through. The walk
                   // must neither lose its place nor meet a contract twice, hence the check for 3
                   // calls.
                   db.execute(QStringLiteral("UPDATE Contract SET SUPRAFT = ? WHERE IDCON = ?"),
                              {row[1].toDouble(), row[0]});
                   return true;
               });
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(db.query(QStringLiteral("SELECT IDCON, SUPRAF FROM tmp.Rap ORDER BY rowid")).rows,
              (QList<QVariantList>{{qint64(1), 3.75}, {QVariant(), QVariant()}, {qint64(3), 4.0}}));
    const auto contracts = records(f.contract);
    // The parcel counts are 2, 0 and 1. Contract 2 now holds a stored zero, unlike the blank that
    // a NULL sum leaves.
    EXPECT_EQ(field(contracts, 0, 4), dbf::Value(2.0));
    EXPECT_EQ(field(contracts, 1, 4), dbf::Value(0.0));
    EXPECT_EQ(field(contracts, 2, 4), dbf::Value(1.0));
}

TEST(SqlWrite, updateSettingTheValuesThereLeavesTheFileUntouched) {
    const struct {
        const char* sql;
        int matched; // rows the statement reports
    } cases[] = {
        {"UPDATE Contract SET NUME1 = NUME1", 3},
        {"UPDATE Contract SET SUPRAFT = SUPRAFT * 1, NRCON = NRCON WHERE IDCON < 3", 2},
        {"UPDATE Parcele SET TARLADEN = 'LUNCA' WHERE TARLADEN = 'LUNCA'", 2},
        {"UPDATE Contract SET DATACON = NULL WHERE IDCON = 3", 1}, // blank already
        {"UPDATE Parcele SET SUPRAF = 2.25 WHERE IDPARC = 12", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        ContractFolder f;
        std::string bytes[2];
        std::filesystem::file_time_type aged[2];
        for (int i = 0; i < 2; ++i) {
            const std::string& file = i ? f.parcele : f.contract;
            // With the files aged by two days a later write shows clearly in the time; on a fresh
            // file, a write within the clock's resolution could leave the time equal.
            std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() -
                                                       std::chrono::hours(48));
            aged[i] = std::filesystem::last_write_time(file); // as the file system keeps it
            bytes[i] = readFile(file);
        }
        Database db(f.dir.path());
        // Rows matched by WHERE are counted even when their values were already there, so the
        // caller gets the same number whether or not anything is written.
        EXPECT_EQ(db.execute(QString::fromLatin1(c.sql)), c.matched);
        for (int i = 0; i < 2; ++i) {
            const std::string& file = i ? f.parcele : f.contract;
            // Bytes and time are both compared, and for both tables: rewriting the same bytes
            // would show in the time alone.
            EXPECT_EQ(readFile(file), bytes[i]) << file;
            EXPECT_EQ(std::filesystem::last_write_time(file), aged[i]) << file;
        }
        // A value that does change is written as before.
        EXPECT_EQ(db.execute(QStringLiteral("UPDATE Contract SET NUME1 = 'X' WHERE IDCON = 2")), 1);
        EXPECT_EQ(field(records(f.contract), 1, 2), dbf::Value(std::string("X")));
        EXPECT_NE(std::filesystem::last_write_time(f.contract), aged[0]);
    }
}
