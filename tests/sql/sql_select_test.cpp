// Reading the tables through SQL: value types, NULLs, joins, grouping, subqueries, plans.
#include "fixture.h"

using namespace sqltest;
using store::ColumnKind;
using store::Database;

TEST(SqlSelect, fieldTypesMapToQtValues) {
    QTemporaryDir dir;
    // The second record is blank in every field, to show what each type reads as when nothing is
    // stored.
    makeTable(
        path(dir, "t.dbf"),
        {C("NUME", 20), N("NR", 10, 0), N("SUMA", 10, 2), D("DATA"), N("WIDE", 20, 0)},
        {{std::string("Ana  "), std::int64_t(7), 12.5, dbf::Date{2024, 2, 29}, std::int64_t(5)},
         {std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{},
          std::monostate{}}});
    Database db(dir.path());
    const auto r = db.query(QStringLiteral("SELECT NUME, NR, SUMA, DATA, WIDE FROM T"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.names, QStringList({u"NUME"_qs, u"NR"_qs, u"SUMA"_qs, u"DATA"_qs, u"WIDE"_qs}));
    // Kinds follow the declared width and decimals, not the stored values: WIDE holds 5 and has no
    // decimals, yet it is Real, since twenty digits can pass the 19-digit limit of a 64-bit
    // integer.
    EXPECT_EQ(r.kinds, QList<ColumnKind>({ColumnKind::Text, ColumnKind::Integer, ColumnKind::Real,
                                          ColumnKind::Date, ColumnKind::Real}));
    EXPECT_EQ(r.rows[0][0].typeId(), QMetaType::QString);
    EXPECT_EQ(r.rows[0][0].toString(), u"Ana"_qs);
    EXPECT_EQ(r.rows[0][1].typeId(), QMetaType::LongLong);
    EXPECT_EQ(r.rows[0][1].toLongLong(), 7);
    EXPECT_EQ(r.rows[0][2].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(r.rows[0][2].toDouble(), 12.5);
    EXPECT_EQ(r.rows[0][3].typeId(), QMetaType::QDate);
    EXPECT_EQ(r.rows[0][3].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(r.rows[0][4].typeId(), QMetaType::Double); // N(20,0) exceeds 64-bit integers
    // Blank text reads as '', blank numbers and dates as NULL.
    EXPECT_EQ(r.rows[1][0].typeId(), QMetaType::QString);
    // A null QString would also equal QString(), so the type check above is what tells blank text
    // from NULL.
    EXPECT_EQ(r.rows[1][0].toString(), QString());
    for (int c = 1; c < 5; ++c)
        EXPECT_FALSE(r.rows[1][c].isValid()) << c;
    // Dates compare as ISO text; aggregates of a date column still read as dates.
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE DATA = ?"), {QDate(2024, 2, 29)}),
        QVariant(qint64(1)));
    // The blank date is NULL, which MAX skips, so the only stored date comes back.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(DATA) FROM T")), QVariant(QDate(2024, 2, 29)));
    // Here a row matches and its DATA is NULL. scalar() gives the same invalid QVariant when no
    // row matches, as in the next test, so a caller cannot tell the two apart by the result.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DATA FROM T WHERE NR IS NULL")), QVariant());
}

TEST(SqlSelect, rowidIsTheRecordNumberAndDeletedRecordsAreHidden) {
    ContractFolder f;
    {
        // The inner block destroys t, and with it the read-write handle, before the Database opens
        // the folder.
        dbf::Table t(f.parcele, dbf::OpenMode::ReadWrite);
        t.setDeleted(1, true);
    }
    Database db(f.dir.path());
    const auto r = db.query(QStringLiteral("SELECT rowid, IDPARC FROM Parcele ORDER BY rowid"));
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.rows[0], QVariantList({qint64(0), qint64(11)}));
    // Row ids count from 0 and are not renumbered around a deleted record: with record 1 hidden,
    // the second row still has rowid 2.
    EXPECT_EQ(r.rows[1], QVariantList({qint64(2), qint64(13)}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT IDPARC FROM Parcele WHERE rowid = ?"), {2}),
              QVariant(qint64(13)));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT IDPARC FROM Parcele WHERE rowid = 1")), QVariant());
}

TEST(SqlSelect, joinsGroupingAndSubqueries) {
    ContractFolder f;
    Database db(f.dir.path());
    struct Case {
        const char* name;
        const char* sql;
        QList<QVariantList> rows;
    };
    const QVariant null;
    // The rows follow from the fixture: contracts 1, 2, 3 have numbers 12, 13, 14; parcels 11 and
    // 12 belong to contract 1, 13 to contract 3, and 14 to none. So contract 2 counts 0 parcels
    // but sums to NULL, and parcel 14 forms the NULL group, which SQLite sorts first. NOT IN finds
    // parcel 14 only while no contract has a blank IDCON: a NULL in that list would leave no rows.
    const std::vector<Case> cases = {
        {"inner join",
         "SELECT C.NRCON, P.IDPARC FROM Contract C JOIN Parcele P "
         "ON P.IDCON = C.IDCON ORDER BY P.IDPARC",
         {{qint64(12), qint64(11)}, {qint64(12), qint64(12)}, {qint64(14), qint64(13)}}},
        {"left join",
         "SELECT C.IDCON, COUNT(P.IDPARC) FROM Contract C LEFT JOIN Parcele P "
         "ON P.IDCON = C.IDCON GROUP BY C.IDCON ORDER BY C.IDCON",
         {{qint64(1), qint64(2)}, {qint64(2), qint64(0)}, {qint64(3), qint64(1)}}},
        {"full outer join",
         "SELECT A.NUME1, SUM(B.SUPRAF) AS SUPPARC FROM Contract A "
         "FULL OUTER JOIN Parcele B ON A.IDCON = B.IDCON "
         "GROUP BY A.NUME1 ORDER BY A.NUME1",
         {{null, 0.5},
          {u"BARBU DAN"_qs, 4.0},
          {u"IONESCU ANA"_qs, null},
          {u"POPESCU ION"_qs, 3.75}}},
        {"group by with max",
         "SELECT TARLADEN, COUNT(*), MAX(SUPRAF) FROM Parcele "
         "GROUP BY TARLADEN ORDER BY TARLADEN",
         {{u"DEAL"_qs, qint64(1), 2.25},
          {u"LUNCA"_qs, qint64(2), 4.0},
          {u"VALE"_qs, qint64(1), 0.5}}},
        {"correlated subquery",
         "SELECT IDCON, (SELECT SUM(SUPRAF) FROM Parcele P "
         "WHERE P.IDCON = C.IDCON) FROM Contract C ORDER BY IDCON",
         {{qint64(1), 3.75}, {qint64(2), null}, {qint64(3), 4.0}}},
        {"IN subquery",
         "SELECT IDPARC FROM Parcele WHERE IDCON NOT IN "
         "(SELECT IDCON FROM Contract) ORDER BY IDPARC",
         {{qint64(14)}}},
        {"IN list on a column",
         "SELECT IDPARC FROM Parcele WHERE IDPARC IN (14, 11, 99) "
         "ORDER BY IDPARC",
         {{qint64(11)}, {qint64(14)}}},
        {"text equality after affinity",
         "SELECT IDCON FROM Contract WHERE NRCON = '13'",
         {{qint64(2)}}},
        {"LIKE and ORDER BY DESC",
         "SELECT NUME1 FROM Contract WHERE NUME1 LIKE '%ION%' "
         "ORDER BY NUME1 DESC",
         {{u"POPESCU ION"_qs}, {u"IONESCU ANA"_qs}}},
    };
    for (const auto& c : cases) {
        const auto r = db.query(QString::fromUtf8(c.sql));
        // Doubles are compared exactly, which holds because sums such as 3.75 and 4.0 are exact in
        // binary.
        EXPECT_EQ(r.rows, c.rows) << c.name;
    }
}

TEST(SqlSelect, valuesAreBoundNeverPasted) {
    ContractFolder f;
    Database db(f.dir.path());
    // Pasted into the text, the first value would close the quote and make the condition true for
    // every contract. Bound, it is a name nobody has, so only NRCON = 14 matches.
    const auto r =
        db.query(QStringLiteral("SELECT IDCON FROM Contract WHERE NUME1 = ? OR NRCON = ?"),
                 {u"x' OR '1'='1"_qs, 14});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.rows[0][0], QVariant(qint64(3)));
    // SQLite itself reads an unbound parameter as NULL, which would quietly return no rows; a
    // missing value has to be an error instead.
    EXPECT_THROW(db.query(QStringLiteral("SELECT * FROM Contract WHERE IDCON = ?")),
                 store::DbError);
    EXPECT_THROW(db.query(QStringLiteral("SELECT 1; DELETE FROM Contract")), store::DbError);
    // Counted in the file itself, not through the Database that refused the statement.
    EXPECT_EQ(records(f.contract).size(), 3u);
}

TEST(SqlSelect, forEachStreamsAndStops) {
    ContractFolder f;
    Database db(f.dir.path());
    int seen = 0;
    db.forEach(QStringLiteral("SELECT IDPARC, SUPRAF * 2 AS DOUBLED FROM Parcele ORDER BY IDPARC"),
               {}, [&](const store::ResultSet& header, const QVariantList& row) {
                   EXPECT_EQ(header.names, QStringList({u"IDPARC"_qs, u"DOUBLED"_qs}));
                   // The header carries names and kinds only; each row reaches the callback as its
                   // own argument.
                   EXPECT_TRUE(header.rows.isEmpty());
                   EXPECT_EQ(header.kinds[1], ColumnKind::Real);
                   EXPECT_EQ(row[0].toLongLong(), 11 + seen);
                   // The first call returns 1 < 2 and goes on, the second 2 < 2 and stops.
                   // Ignoring the result would bring seen to 4, one for each parcel.
                   return ++seen < 2;
               });
    EXPECT_EQ(seen, 2);
}

TEST(SqlSelect, missingOrBrokenTablesAreNamed) {
    ContractFolder f;
    Database db(f.dir.path());
    try {
        db.query(QStringLiteral("SELECT * FROM Plati2"));
        FAIL() << "no error";
    } catch (const store::DbError& e) {
        EXPECT_TRUE(e.message().contains(u"no such table: Plati2"_qs)) << e.message().toStdString();
    }
    // Created after the Database was opened, so the file has to be found when the statement runs.
    // Its 11 bytes are fewer than the 32 of a table header.
    QFile bad(QDir(f.dir.path()).absoluteFilePath(u"Stricat.dbf"_qs));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a table");
    bad.close();
    try {
        db.query(QStringLiteral("SELECT * FROM Stricat"));
        FAIL() << "no error";
    } catch (const store::DbError& e) {
        EXPECT_TRUE(e.message().contains(u"Stricat.dbf"_qs)) << e.message().toStdString();
    }
}

TEST(SqlSelect, damagedValuesStopTheStatementNamingTheFile) {
    ContractFolder f;
    {
        // IDCON of the second record: after the 32-byte header, 5 field descriptors, the 0x0D
        // terminator, the first record and the second record's deletion flag.
        QFile file(QString::fromStdString(f.contract));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const auto fields = dbf::Table::readFields(f.contract);
        // Starts at 1 for the deletion flag, which is not among the fields but takes a byte in
        // each record.
        int recordLength = 1;
        for (const auto& field : fields)
            recordLength += field.length;
        ASSERT_TRUE(file.seek(32 + 32 * qint64(fields.size()) + 1 + recordLength + 1));
        file.write("12ab!?", 6);
    }
    Database db(f.dir.path());
    try {
        // SUM has to read IDCON of every record, so it cannot miss the damaged one.
        db.query(QStringLiteral("SELECT SUM(IDCON) FROM Contract"));
        FAIL() << "no error";
    } catch (const store::DbError& e) {
        EXPECT_TRUE(e.message().contains(u"Contract.DBF"_qs)) << e.message().toStdString();
    }
    // The other records and fields stay readable.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT NUME1 FROM Contract WHERE rowid = 1")),
              QVariant(u"IONESCU ANA"_qs));
}
