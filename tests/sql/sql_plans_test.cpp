// The lookup plans (row id, hash index, filtered scan) against SQLite's own tables: every
// statement runs on the dBASE tables and on native copies of the same rows, and must give the
// same rows. Also: generated folders are sound, and no file stays open after a statement.
#include "fixture.h"

#include "datagen/cnp.h"
#include "datagen/generator.h"
#include "store/codes.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace sqltest;
using store::Database;

TEST(SqlPlans, lookupsGiveTheRowsNativeTablesGive) {
    QTemporaryDir dir;
    datagen::generate(dir.path(), {300, 3, 11});
    Database db(dir.path());
    db.execute(QStringLiteral("INSERT INTO Parcele (IDCON, IDPARC, TARLADEN, SUPRAF) VALUES "
                              "(NULL, 5000, 'FARA CONTRACT', 1.5), (7, 5001, '', NULL)"));
    db.execute(QStringLiteral("INSERT INTO Parcele (IDCON, IDPARC, TARLANR) VALUES "
                              "(8, 5002, '007'), (8, 5003, '7.0'), (8, 5004, '7')"));
    db.execute(QStringLiteral("INSERT INTO Contract (IDCON, NRCON, NUME1) VALUES (NULL, 7, 'X')"));
    for (const char* t : {"Contract", "Parcele", "Plati2"})
        db.execute(QStringLiteral("CREATE TEMP TABLE N%1 AS SELECT * FROM %1")
                       .arg(QString::fromLatin1(t)));
    const char* statements[] = {
        "SELECT P.IDPARC, C.NUME1 FROM %1Parcele P JOIN %1Contract C ON C.IDCON = P.IDCON",
        "SELECT C.IDCON, P.IDPARC FROM %1Contract C LEFT JOIN %1Parcele P ON P.IDCON = C.IDCON",
        "SELECT C.IDCON, P.IDPARC FROM %1Contract C FULL OUTER JOIN %1Parcele P "
        "ON P.IDCON = C.IDCON",
        "SELECT C.IDCON, (SELECT SUM(SUPRAF) FROM %1Parcele P WHERE P.IDCON = C.IDCON), "
        "(SELECT COUNT(*) FROM %1Plati2 X WHERE X.IDCON = C.IDCON AND X.PLATA > 0) "
        "FROM %1Contract C",
        "SELECT IDPARC FROM %1Parcele WHERE IDCON IN (1, 2, '3', 7.0, NULL)",
        "SELECT IDPARC FROM %1Parcele WHERE IDCON = '12' OR IDPARC = 30 OR TARLADEN = 'LA IZVOR'",
        "SELECT IDCON FROM %1Contract WHERE NRCON = ' 15 '",
        "SELECT IDCON FROM %1Contract WHERE TIPPLATA = 'kg/ha' COLLATE NOCASE",
        "SELECT IDPARC FROM %1Parcele WHERE TARLANR = 12",
        "SELECT P.IDPARC, C.IDCON FROM %1Contract C JOIN %1Parcele P ON P.TARLANR = C.NRCON "
        "WHERE C.NRCON = 7",
        "SELECT P.IDPARC, C.IDCON FROM %1Contract C JOIN %1Parcele P ON P.TARLANR = C.NRCON",
        "SELECT IDCON FROM %1Contract WHERE DATACON = (SELECT MAX(DATACON) FROM %1Contract)",
        "SELECT IDPARC FROM %1Parcele WHERE SUPRAF = 1.5 OR SUPU = (SELECT MIN(SUPU) FROM "
        "%1Parcele)",
        "SELECT P.CATEG, COUNT(*), SUM(P.SUPRAF) FROM %1Parcele P JOIN %1Contract C "
        "ON C.IDCON = P.IDCON AND C.LOC1 = P.LOCALIT GROUP BY P.CATEG",
        "SELECT A.IDPARC, B.IDPARC FROM %1Parcele A JOIN %1Parcele B ON B.TARLADEN = A.TARLADEN "
        "AND B.IDPARC = A.IDPARC + 1",
    };
    for (const char* s : statements) {
        auto sorted = [&](const QString& prefix) {
            auto rows = db.query(QString::fromLatin1(s).arg(prefix)).rows;
            std::sort(rows.begin(), rows.end(), [](const QVariantList& a, const QVariantList& b) {
                for (int i = 0; i < a.size(); ++i) {
                    if (a[i] == b[i])
                        continue;
                    return QVariant::compare(a[i], b[i]) == QPartialOrdering::Less ||
                           (!a[i].isValid() && b[i].isValid());
                }
                return false;
            });
            return rows;
        };
        const auto ours = sorted(QString());
        const auto native = sorted(QStringLiteral("N"));
        EXPECT_EQ(ours, native) << s;
        EXPECT_FALSE(native.isEmpty()) << s;
    }
    // Row ids are record numbers (a native table counts from 1, so this is checked on its own).
    EXPECT_EQ(db.query(QStringLiteral("SELECT IDCON FROM Contract WHERE rowid IN "
                                      "(0, 5, '7', 7.5, 99999) ORDER BY 1"))
                  .rows,
              (QList<QVariantList>{{qint64(1)}, {qint64(6)}, {qint64(8)}}));
}

// Scans that read a few fields of wide records (from a map of the file), whole-row reads (texts
// handed over as stored or decoded), aggregates that keep a text across rows, and UPDATEs, whose
// first chunk is read whole and whose later chunks hold only the fields it asked for, also when a
// later row asks for another one: each gives, row for row and in the same order, what native
// copies of the same rows give, inside a transaction that changed rows too.
TEST(SqlPlans, fewFieldScansWholeRowsAndUpdatesGiveWhatNativeTablesGive) {
    QTemporaryDir dir;
    datagen::generate(dir.path(), {1000, 3, 17}); // 3,000 parcels: several chunks of each kind
    Database db(dir.path());
    db.execute(QStringLiteral("INSERT INTO Contract (IDCON, NUME1, ADRESA1, TIPPLATA) VALUES "
                              "(5001, 'ȘTEFĂNESCU ȚUȚU Î. Â.', '', 'KG/HA'), "
                              "(5002, '', 'str. Înaltă 5', NULL)"));
    db.execute(QStringLiteral("INSERT INTO Parcele (IDCON, IDPARC, TARLADEN, VECINN, SUPRAF) "
                              "VALUES (5001, 9001, 'ȚARINA', 'ș ț ă î â', NULL), "
                              "(5002, 9002, '', '', 0)"));
    db.execute(QStringLiteral("DELETE FROM Parcele WHERE IDPARC = 40"));
    for (const char* t : {"Contract", "Parcele"})
        db.execute(QStringLiteral("CREATE TEMP TABLE N%1 AS SELECT * FROM %1")
                       .arg(QString::fromLatin1(t)));
    const char* statements[] = {
        "SELECT * FROM %1Contract",
        "SELECT * FROM %1Parcele",
        "SELECT IDPARC, SUPRAF FROM %1Parcele WHERE IDPARC % 100 = 7",
        "SELECT COUNT(*) FROM %1Parcele",
        "SELECT COUNT(*), SUM(SUPRAF), MAX(VECINN), MIN(TARLADEN), MAX(CATEG) FROM %1Parcele",
        "SELECT MAX(NUME1), MIN(ADRESA1), GROUP_CONCAT(CNP1), MAX(DATACON) FROM %1Contract",
        "SELECT NUME1, length(NUME1), DATACON, SUPRAFT FROM %1Contract WHERE NUME1 <> ''",
        "SELECT CASE WHEN IDPARC % 500 = 499 THEN VECINS ELSE TARLADEN END FROM %1Parcele",
        "SELECT IDCON, NUME1 FROM %1Contract WHERE TIPPLATA = 'KG/HA'",
        "SELECT rowid = rowid, IDPARC FROM %1Parcele WHERE SUPRAF IS NULL OR SUPRAF = 0",
    };
    const char* updates[] = {
        "UPDATE %1Parcele SET SUPRAF = SUPRAF WHERE IDPARC % 100 = 7",
        // SUPRAF and VECINN asked for by rows of later chunks only.
        "UPDATE %1Parcele SET SUPU = CASE WHEN IDPARC > 2500 THEN SUPRAF ELSE SUPU END, "
        "VECINV = CASE WHEN IDPARC % 1201 = 1200 THEN VECINN || 'x' ELSE VECINV END "
        "WHERE IDPARC % 3 = 1",
        "UPDATE %1Contract SET OBS = NUME1 || '/' || ADRESA1 WHERE IDCON % 250 = 3",
    };
    // Dates come back as QDate where the column is declared a date, as text from the copies.
    auto rowsOf = [&](const char* s, const QString& prefix) {
        auto rows = db.query(QString::fromUtf8(s).arg(prefix)).rows;
        for (auto& row : rows)
            for (auto& v : row)
                if (v.typeId() == QMetaType::QDate)
                    v = v.toDate().toString(Qt::ISODate);
        return rows;
    };
    auto same = [&](const char* s) {
        const auto ours = rowsOf(s, QString());
        const auto native = rowsOf(s, u"N"_qs);
        EXPECT_FALSE(native.isEmpty()) << s;
        ASSERT_EQ(ours.size(), native.size()) << s;
        for (qsizetype i = 0; i < ours.size(); ++i)
            ASSERT_EQ(ours[i], native[i]) << s << ", row " << i;
    };
    for (const char* s : statements)
        same(s);
    for (const char* u : updates) {
        EXPECT_EQ(db.execute(QString::fromUtf8(u).arg(QString())),
                  db.execute(QString::fromUtf8(u).arg(u"N"_qs)))
            << u;
        same("SELECT * FROM %1Parcele");
        same("SELECT * FROM %1Contract");
    }
    // Inside a transaction: rows it changed come from its change set, the others from the file.
    db.execute(QStringLiteral("BEGIN"));
    for (const char* u : updates) {
        db.execute(QString::fromUtf8(u).arg(QString()));
        db.execute(QString::fromUtf8(u).arg(u"N"_qs));
    }
    db.execute(QStringLiteral("UPDATE Parcele SET TARLADEN = 'ȘES' WHERE IDPARC % 7 = 2"));
    db.execute(QStringLiteral("UPDATE NParcele SET TARLADEN = 'ȘES' WHERE IDPARC % 7 = 2"));
    for (const char* s : statements)
        same(s);
    db.execute(QStringLiteral("ROLLBACK"));
}

TEST(SqlPlans, generatedFoldersAreConsistent) {
    QTemporaryDir dir;
    const auto n = datagen::generate(dir.path(), {200, 3, 5});
    EXPECT_EQ(n.contracts, 200);
    EXPECT_EQ(n.parcels, 600);
    Database db(dir.path());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Contract C WHERE ABS(SUPRAFT - "
                                       "(SELECT SUM(SUPRAF) FROM Parcele P WHERE "
                                       "P.IDCON = C.IDCON)) > 0.00005")),
              QVariant(qint64(0)));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Parcele WHERE CATEG NOT IN ("
                                       "'Teren arabil', 'Pasuni naturale', 'Fanete naturale', "
                                       "'Vii, pepiniere viticole si hameisti', "
                                       "'Teren cu vii abandonate', "
                                       "'Livezi, pepiniere, arbusti fructiferi', 'Paduri', "
                                       "'Drumuri si cai ferate', 'Constructii', "
                                       "'Terenuri degradate si neproductive', 'Ape si balti')")),
              QVariant(qint64(0)));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT IDPARC) FROM Parcele")),
              QVariant(qint64(600)));
    // Every CNP checks out by the control-digit rule, worked out here independently.
    const auto cnps = db.query(QStringLiteral("SELECT CNP1, NUME1 FROM Contract"));
    int withDiacritics = 0;
    for (const auto& row : cnps.rows) {
        const QString cnp = row[0].toString();
        ASSERT_EQ(cnp.size(), 13) << cnp.toStdString();
        const QString weights = QStringLiteral("279146358279");
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += cnp[i].digitValue() * weights[i].digitValue();
        const int control = sum % 11 == 10 ? 1 : sum % 11;
        EXPECT_EQ(cnp[12].digitValue(), control) << cnp.toStdString();
        EXPECT_TRUE(QStringLiteral("1256").contains(cnp[0])) << cnp.toStdString();
        const int month = cnp.mid(3, 2).toInt(), county = cnp.mid(7, 2).toInt();
        EXPECT_TRUE(month >= 1 && month <= 12) << cnp.toStdString();
        EXPECT_TRUE(county >= 1 && county <= 52) << cnp.toStdString();
        if (row[1].toString().toLatin1() != row[1].toString().toUtf8())
            ++withDiacritics;
    }
    EXPECT_GT(withDiacritics, 0);
    // Every lessee's fiscal code passes the program's own check, and a lessee keeps one code, so
    // a demo contract saves again as it is.
    const auto lessees =
        db.query(QStringLiteral("SELECT NUME2, COUNT(DISTINCT CNP2), MIN(CNP2) FROM Contract "
                                "GROUP BY NUME2"));
    ASSERT_FALSE(lessees.rows.isEmpty());
    for (const auto& row : lessees.rows) {
        EXPECT_EQ(row[1].toInt(), 1) << row[0].toString().toStdString();
        EXPECT_TRUE(store::CheckFiscalCode(row[2].toString())) << row[2].toString().toStdString();
    }
    // The same seed gives the same folder.
    QTemporaryDir again;
    datagen::generate(again.path(), {200, 3, 5});
    Database other(again.path());
    EXPECT_EQ(other.query(QStringLiteral("SELECT * FROM Contract")).rows,
              db.query(QStringLiteral("SELECT * FROM Contract")).rows);
    EXPECT_EQ(datagen::cnpControlDigit("500000000000"), 1); // remainder 10 is written as 1
    EXPECT_EQ(datagen::fiscalControlDigit("1234567"), 4);   // RO 1234 5674
    EXPECT_EQ(datagen::fiscalControlDigit("6"), 0);         // remainder 10 is written as 0
}

TEST(SqlPlans, noFileStaysOpenAfterAStatement) {
    ContractFolder f;
    Database db(f.dir.path());
    auto openTables = [] {
        int n = 0;
        QDirIterator it(QStringLiteral("/proc/self/fd"));
        while (it.hasNext()) {
            it.next();
            if (QFileInfo(it.filePath()).symLinkTarget().endsWith(u".DBF"_qs, Qt::CaseInsensitive))
                ++n;
        }
        return n;
    };
    db.query(QStringLiteral("SELECT C.IDCON, (SELECT COUNT(*) FROM Parcele P WHERE "
                            "P.IDCON = C.IDCON) FROM Contract C"));
    db.execute(QStringLiteral("UPDATE Parcele SET SUPRAF = SUPRAF + 1 WHERE IDCON = 1"));
    EXPECT_THROW(db.execute(QStringLiteral("UPDATE Parcele SET TARLADEN = ? WHERE IDPARC = 12"),
                            {QString(33, QLatin1Char('x'))}),
                 store::DbError);
    EXPECT_EQ(openTables(), 0);
    // So the files can be restructured or deleted right away.
    db.execute(QStringLiteral("ALTER TABLE Parcele ADD NOTE CHAR(5)"));
    db.execute(QStringLiteral("DROP TABLE Parcele"));
}
