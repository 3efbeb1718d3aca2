// Statements of several installations on one data folder: an UPDATE writes only the fields it
// sets (other fields keep their bytes and what others wrote meanwhile), concurrent updates of one
// row lose nothing, and a restructure never makes a value land in another field.
#include "fixture.h"

#include "../dbf/testutil.h"
#include "sql/enginepath.h"
#include "testkit/childprocess.h"

#include <QDir>

using namespace sqltest;
using store::Database;
using testkit::ChildProcess;
using testkit::Flag;

namespace {

// The statements after the first four arguments, run on the data folder (the first argument)
// once the flag named by the third is raised. The second flag is raised as soon as the process
// runs, the fourth when the statements are done.
TESTKIT_CHILD_ROLE(statementsWhenTold) {
    Flag(arguments.at(1)).raise();
    if (!Flag(arguments.at(2)).waitRaised())
        return 2;
    Database db(arguments.at(0));
    for (const QString& sql : arguments.mid(4))
        db.execute(sql);
    Flag(arguments.at(3)).raise();
    return 0;
}

// Another installation: a child process that runs its statements on the data folder once told
// to, and says when it is done.
class OtherInstallation {
public:
    OtherInstallation(const QTemporaryDir& dir, const QStringList& statements)
        : m_ready(dir.filePath(QStringLiteral("ready")))
        , m_go(dir.filePath(QStringLiteral("go")))
        , m_done(dir.filePath(QStringLiteral("done")))
        , m_child("statementsWhenTold",
                  QStringList{dir.path(), m_ready.path(), m_go.path(), m_done.path()} +
                      statements) {
        // It is up and waiting before the test goes on, however slowly processes start here.
        EXPECT_TRUE(m_ready.waitRaised());
    }

    void start() { m_go.raise(); }
    // Gives it a moment: work not kept waiting is done by then.
    bool doneWithin(int milliseconds) {
        return m_done.waitRaised(std::chrono::milliseconds(milliseconds));
    }
    int exitCode() { return m_child.wait(); }

private:
    Flag m_ready, m_go, m_done;
    ChildProcess m_child;
};

// Runs a write that must give up on a table another writer holds.
void expectInUse(Database& db, const char* sql, const QString& saying) {
    try {
        db.execute(QString::fromLatin1(sql));
        ADD_FAILURE() << sql << " wrote a table another transaction is writing";
    } catch (const store::DbError& e) {
        EXPECT_TRUE(e.message().contains(u"folosita de alt program"_qs) &&
                    e.message().contains(saying))
            << e.message().toStdString();
    }
}

} // namespace

TEST(SqlSharedWrite, UpdateAndDeleteKeepTheBytesOfUntouchedFields) {
    // Values as another program stored them, which this program would write differently or not
    // at all: each must come out of an UPDATE of another field byte for byte.
    const struct {
        const char* name;
        dbftest::RawField field;
        std::string stored;
    } cases[] = {
        {"fraction in an integer field", {"SUPR", 'N', 6}, "  12.7"},
        {"more decimals than declared", {"SUMA", 'N', 10, 2}, "    12.345"},
        {"number too wide to write back", {"SUMA", 'N', 10, 2}, "9999999999"},
        {"text padded with NULs", {"NUME", 'C', 8}, std::string("AB\0\0\0\0\0\0", 8)},
        {"zero date", {"DATA", 'D', 8}, "00000000"},
        {"left-aligned number", {"SUPR", 'N', 6}, "7     "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string file = path(dir, "T.DBF");
        dbftest::RawTable raw;
        raw.fields = {{"ID", 'N', 4}, c.field, {"OBS", 'C', 10}};
        raw.records = {"   1" + c.stored + "veche     ", "   2" + c.stored + "alta      "};
        dbftest::writeAll(file, raw.bytes());
        const std::size_t header = 32 + 32 * 3 + 1;
        const std::size_t length = 1 + 4 + c.stored.size() + 10;
        const std::string before = dbftest::readAll(file).substr(header, 2 * length);

        Database db(dir.path());
        // Through a scan and through the row id.
        EXPECT_EQ(db.execute(QStringLiteral("UPDATE T SET OBS = ? WHERE ID = 1"), {u"alt"_qs}), 1);
        EXPECT_EQ(db.execute(QStringLiteral("UPDATE T SET OBS = ? WHERE rowid = 0"), {u"nou"_qs}),
                  1);
        EXPECT_EQ(db.execute(QStringLiteral("DELETE FROM T WHERE ID = 2")), 1);

        std::string want = before;
        want.replace(1 + 4 + c.stored.size(), 10, "nou       ");
        want[length] = '*';
        EXPECT_EQ(dbftest::readAll(file).substr(header, 2 * length), want);
    }
}

TEST(SqlSharedWrite, NoteSavedWhileTheSurfaceIsRecomputedKeepsTheSurface) {
    // The contract editor saves a note; between its read of the contract and its write, another
    // installation adds parcels and recomputes the contract's surface. The recompute waits for
    // the note to be saved, then reads it: both changes stay.
    QTemporaryDir dir;
    const std::string contract = path(dir, "Contract.DBF");
    const std::string parcele = path(dir, "Parcele.DBF");
    makeTable(contract, {N("IDCON", 10, 0), C("OBS", 40), N("SUPRAFT", 10, 4)},
              {{std::int64_t(1), std::string("veche"), 0.0}});
    makeTable(parcele, {N("IDCON", 10, 0), N("SUPRAF", 10, 4)}, {});

    OtherInstallation register_(
        dir, {u"INSERT INTO Parcele VALUES (1, 1.0), (1, 1.5)"_qs,
              u"UPDATE Contract SET SUPRAFT = (SELECT SUM(SUPRAF) FROM Parcele P WHERE P.IDCON = "
              "Contract.IDCON)"_qs});
    Database editor(dir.path());
    bool recomputedFirst = false;
    editor.setWriteObserver([&](Database::WriteMoment moment, const QString& table) {
        if (moment != Database::WriteMoment::BeforeWrite ||
            table.compare(u"Contract"_qs, Qt::CaseInsensitive) != 0)
            return;
        register_.start();
        recomputedFirst = register_.doneWithin(300);
    });
    EXPECT_EQ(editor.execute(QStringLiteral("UPDATE Contract SET OBS = ? WHERE IDCON = ?"),
                             {u"arendaș nou"_qs, 1}),
              1);
    EXPECT_FALSE(recomputedFirst);
    EXPECT_EQ(register_.exitCode(), 0);
    EXPECT_EQ(editor.query(QStringLiteral("SELECT OBS, SUPRAFT FROM Contract")).rows,
              (QList<QVariantList>{{u"arendaş nou"_qs, 2.5}}));
}

// Once the flag (the fourth argument) is raised, raises the field named by the second argument of
// the row ID = 1 of T by one, as many times as the third says, in the data folder of the first.
TESTKIT_CHILD_ROLE(raiseOneRow) {
    Database db(arguments.at(0));
    const QString sql = u"UPDATE T SET %1 = %1 + 1 WHERE ID = 1"_qs.arg(arguments.at(1));
    if (!Flag(arguments.at(3)).waitRaised())
        return 2;
    for (int i = 0; i < arguments.at(2).toInt(); ++i)
        if (db.execute(sql) != 1)
            return 1;
    return 0;
}

TEST(SqlSharedWrite, TwoProcessesRaisingOneRowLoseNoUpdate) {
    // Each process reads the value and writes it plus one: a read taken before the other's
    // commit and written after it would lose that commit.
    const struct {
        const char* name;
        const char* first;
        const char* second;
    } cases[] = {
        {"the same field", "A", "A"},
        {"two fields", "A", "B"},
    };
    constexpr int kTimes = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string file = path(dir, "T.DBF");
        makeTable(file, {N("ID", 4, 0), N("A", 8, 0), N("B", 8, 0), C("OBS", 20)},
                  {{std::int64_t(1), std::int64_t(0), std::int64_t(0), std::string("x")},
                   {std::int64_t(2), std::int64_t(0), std::int64_t(0), std::string("y")}});
        const Flag go(dir.filePath(u"go"_qs));
        const QString times = QString::number(kTimes);
        ChildProcess a("raiseOneRow", {dir.path(), QString::fromLatin1(c.first), times, go.path()});
        ChildProcess b("raiseOneRow",
                       {dir.path(), QString::fromLatin1(c.second), times, go.path()});
        go.raise();
        EXPECT_EQ(a.wait(), 0);
        EXPECT_EQ(b.wait(), 0);
        const std::int64_t raisedA = c.second[0] == 'A' ? 2 * kTimes : kTimes;
        const std::int64_t raisedB = c.second[0] == 'B' ? kTimes : 0;
        const auto rows = records(file);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].values,
                  (std::vector<dbf::Value>{std::int64_t(1), raisedA, raisedB, std::string("x")}));
        EXPECT_EQ(rows[1].values, (std::vector<dbf::Value>{std::int64_t(2), std::int64_t(0),
                                                           std::int64_t(0), std::string("y")}));
    }
}

TEST(SqlSharedWrite, TableRestructuredBeforeTheFirstReadFailsTheStatementWhole) {
    // Another installation drops B and adds D after this one prepared its statement against
    // (A, B, C): written by position, ('a2', 'b2', 'c2') would become A=a2, C=b2, D=c2.
    const struct {
        const char* name;
        const char* sql;
    } statements[] = {
        {"insert", "INSERT INTO T (A, B, C) VALUES ('a2', 'b2', 'c2')"},
        {"update", "UPDATE T SET C = 'c9' WHERE A = 'a1'"},
        {"insert from a select", "INSERT INTO T SELECT 'a3', B, C FROM T"},
    };
    for (const auto& s : statements) {
        SCOPED_TRACE(s.name);
        QTemporaryDir dir;
        const std::string file = path(dir, "T.DBF");
        makeTable(file, {C("A", 4), C("B", 4), C("C", 4)},
                  {{std::string("a1"), std::string("b1"), std::string("c1")}});
        Database db(dir.path());
        Database other(dir.path());
        db.setWriteObserver([&](Database::WriteMoment moment, const QString&) {
            if (moment == Database::WriteMoment::BeforeFirstRead)
                other.execute(QStringLiteral("ALTER TABLE T DROP B, ADD D CHAR(4)"));
        });
        try {
            db.execute(QString::fromLatin1(s.sql));
            ADD_FAILURE() << "the statement ran against fields the table no longer has";
        } catch (const store::DbError& e) {
            EXPECT_TRUE(e.message().contains(u"fields of the table were changed"_qs))
                << e.message().toStdString();
        }
        db.setWriteObserver({});
        EXPECT_EQ(db.query(QStringLiteral("SELECT * FROM T")).rows,
                  (QList<QVariantList>{{u"a1"_qs, u"c1"_qs, u""_qs}}));
    }
}

TEST(SqlSharedWrite, RestructureWaitsForAStatementBetweenItsReadsAndItsWrite) {
    // Another installation asks to drop B and add D while this INSERT, compiled against
    // (A, B, C), is between its reads and its write. The restructure waits for the commit.
    QTemporaryDir dir;
    const std::string file = path(dir, "T.DBF");
    makeTable(file, {C("A", 4), C("B", 4), C("C", 4)},
              {{std::string("a1"), std::string("b1"), std::string("c1")}});
    OtherInstallation restructurer(dir, {u"ALTER TABLE T DROP B, ADD D CHAR(4)"_qs});

    Database db(dir.path());
    bool finishedFirst = false;
    db.setWriteObserver([&](Database::WriteMoment moment, const QString&) {
        if (moment != Database::WriteMoment::BeforeWrite)
            return;
        restructurer.start();
        finishedFirst = restructurer.doneWithin(300);
    });
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO T (A, B, C) VALUES ('a2', 'b2', 'c2')")), 1);
    EXPECT_FALSE(finishedFirst);
    EXPECT_EQ(restructurer.exitCode(), 0);

    db.setWriteObserver({});
    EXPECT_EQ(db.query(QStringLiteral("SELECT A, C, D FROM T ORDER BY A")).rows,
              (QList<QVariantList>{{u"a1"_qs, u"c1"_qs, u""_qs}, {u"a2"_qs, u"c2"_qs, u""_qs}}));
}

// Inserts 200 rows (A, B, C) = (aN, bN, cN) into T of the data folder (the first argument),
// raising the flag of the second once it has the folder open, and writes how many rows went in
// into the file of the third. An insert may fail on a restructure, with its message.
TESTKIT_CHILD_ROLE(insertWhileRestructured) {
    Database db(arguments.at(0));
    Flag(arguments.at(1)).raise();
    int written = 0;
    for (int i = 0; i < 200; ++i) {
        const QString n = QString::number(i);
        try {
            written += int(db.execute(QStringLiteral("INSERT INTO T (A, B, C) VALUES (?, ?, ?)"),
                                      {u"a"_qs + n, u"b"_qs + n, u"c"_qs + n}));
        } catch (const store::DbError& e) {
            if (!e.message().contains(u"changed by another program"_qs) &&
                !e.message().contains(u"no column named B"_qs) &&
                !e.message().contains(u"restructured"_qs))
                return 1;
        }
    }
    QFile out(arguments.at(2));
    return out.open(QIODevice::WriteOnly) && out.write(QByteArray::number(written)) > 0 ? 0 : 1;
}

TEST(SqlSharedWrite, RestructuresRacingInsertsNeverMisplaceAValue) {
    // One process inserts rows (A, B, C) = (aN, bN, cN) while another keeps swapping B for D and
    // back. Statements on either side may fail, with a message; a row that is in the file holds
    // its values in their own fields.
    QTemporaryDir dir;
    const std::string file = path(dir, "T.DBF");
    makeTable(file, {C("A", 6), C("B", 6), C("C", 6)}, {});
    const Flag ready(dir.filePath(u"ready"_qs));
    const QString count = dir.filePath(u"written"_qs);
    ChildProcess inserter("insertWhileRestructured", {dir.path(), ready.path(), count});
    ASSERT_TRUE(ready.waitRaised());
    {
        Database db(dir.path());
        for (int i = 0; i < 20; ++i) {
            try {
                const bool hasB = dbf::Table(file).fieldIndex("B") >= 0;
                db.execute(hasB ? QStringLiteral("ALTER TABLE T DROP B, ADD D CHAR(6)")
                                : QStringLiteral("ALTER TABLE T DROP D, ADD B CHAR(6)"));
            } catch (const store::DbError& e) {
                // A restructure that cannot have the table to itself in time gives up whole.
                EXPECT_TRUE(e.message().contains(u"in use"_qs)) << e.message().toStdString();
            }
        }
    }
    EXPECT_EQ(inserter.wait(), 0);
    QFile counted(count);
    ASSERT_TRUE(counted.open(QIODevice::ReadOnly));
    const int written = counted.readAll().toInt();

    dbf::Table t(file);
    const int a = t.fieldIndex("A"), b = t.fieldIndex("B"), c = t.fieldIndex("C"),
              d = t.fieldIndex("D");
    const auto rows = records(file);
    EXPECT_EQ(int(rows.size()), written);
    const auto textOf = [](const dbf::Record& r, int field) {
        return field < 0 ? std::string() : std::get<std::string>(r.values[std::size_t(field)]);
    };
    for (const auto& r : rows) {
        const std::string first = textOf(r, a);
        const std::string n = first.empty() ? std::string() : first.substr(1);
        SCOPED_TRACE(textOf(r, a));
        EXPECT_EQ(textOf(r, a), "a" + n);
        EXPECT_EQ(textOf(r, c), "c" + n);
        EXPECT_TRUE(textOf(r, b).empty() || textOf(r, b) == "b" + n) << textOf(r, b);
        EXPECT_EQ(textOf(r, d), "");
    }
}

TEST(SqlSharedWrite, TransactionWritesTheFieldsItsStatementsSetAndNoOther) {
    QTemporaryDir dir;
    const std::string file = path(dir, "T.DBF");
    makeTable(file, {N("ID", 4, 0), N("A", 8, 0), N("B", 8, 0), C("OBS", 20)},
              {{std::int64_t(1), std::int64_t(1), std::int64_t(1), std::string("x")}});
    Database db(dir.path());
    db.execute(QStringLiteral("BEGIN"));
    db.execute(QStringLiteral("UPDATE T SET A = 10 WHERE ID = 1"));
    db.execute(QStringLiteral("UPDATE T SET OBS = 'nou' WHERE A = 10"));
    // A program that knows nothing of this one's writers' lock writes B = 7 and OBS = 'alt'
    // into the record meanwhile (header 32 + 4 * 32 + 1 bytes; B at 13, OBS at 21).
    std::string bytes = dbftest::readAll(file);
    bytes.replace(161 + 13, 8 + 20, "       7alt                 ");
    dbftest::writeAll(file, bytes);
    // Inside the transaction its own fields read as set, the others as the file holds them.
    EXPECT_EQ(db.query(QStringLiteral("SELECT A, B, OBS FROM T")).rows,
              (QList<QVariantList>{{qint64(10), qint64(7), u"nou"_qs}}));
    db.execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(records(file).at(0).values,
              (std::vector<dbf::Value>{std::int64_t(1), std::int64_t(10), std::int64_t(7),
                                       std::string("nou")}));
}

TEST(SqlSharedWrite, WritersWaitForATransactionAndReadersDoNot) {
    // Two transactions each hold one table and ask for the other's: the one whose patience runs
    // out fails with its whole transaction undone, which lets the other go on.
    QTemporaryDir dir;
    makeTable(path(dir, "T1.DBF"), {N("ID", 4, 0), N("A", 8, 0)},
              {{std::int64_t(1), std::int64_t(0)}});
    makeTable(path(dir, "T2.DBF"), {N("ID", 4, 0), N("A", 8, 0)},
              {{std::int64_t(1), std::int64_t(0)}});
    Database first(dir.path());
    Database second(dir.path());
    Database reader(dir.path());
    first.setWritePatience(std::chrono::milliseconds(50));
    second.setWritePatience(std::chrono::milliseconds(50));

    first.execute(QStringLiteral("BEGIN"));
    EXPECT_EQ(first.execute(QStringLiteral("UPDATE T1 SET A = 1")), 1);
    second.execute(QStringLiteral("BEGIN"));
    EXPECT_EQ(second.execute(QStringLiteral("UPDATE T2 SET A = 2")), 1);
    // A reader sees the committed rows at once.
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT A FROM T1")), QVariant(qint64(0)));
    // A third installation's statement waits, then gives up and changes nothing; the first
    // transaction, waiting for the second's table, gives up whole.
    reader.setWritePatience(std::chrono::milliseconds(50));
    expectInUse(reader, "UPDATE T1 SET A = 9", u"T1.DBF"_qs);
    expectInUse(first, "UPDATE T2 SET A = 1", u"Toata tranzactia a fost anulata."_qs);
    EXPECT_EQ(second.execute(QStringLiteral("UPDATE T1 SET A = A + 2")), 1);
    second.execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(records(path(dir, "T1.DBF")).at(0).values,
              (std::vector<dbf::Value>{std::int64_t(1), std::int64_t(2)}));
    EXPECT_EQ(records(path(dir, "T2.DBF")).at(0).values,
              (std::vector<dbf::Value>{std::int64_t(1), std::int64_t(2)}));
    // The undone transaction holds nothing any more.
    EXPECT_EQ(first.execute(QStringLiteral("UPDATE T1 SET A = A + 1")), 1);
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT A FROM T1")), QVariant(qint64(3)));
}

TEST(SqlSharedWrite, ARestructureThatKeepsTheSizeIsSeenByTheNextStatement) {
    // Another installation swaps field B for D of the same width at once: the file keeps its
    // size and, within the second, its time in whole seconds. The next statement of this one
    // reads the new fields, in a folder named in plain letters or with diacritics alike.
    for (const QString& name : {u"Date"_qs, u"Primăria Ștefănești"_qs}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir root;
        const QString folder = root.filePath(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        makeTable(store::EnginePath(folder + u"/T.DBF"_qs), {C("A", 4), C("B", 4), C("C", 4)},
                  {{std::string("a1"), std::string("b1"), std::string("c1")}});
        Database db(folder);
        Database other(folder);
        EXPECT_EQ(db.query(QStringLiteral("SELECT * FROM T")).rows,
                  (QList<QVariantList>{{u"a1"_qs, u"b1"_qs, u"c1"_qs}}));
        other.execute(QStringLiteral("ALTER TABLE T DROP B, ADD D CHAR(4)"));
        const auto after = db.query(QStringLiteral("SELECT * FROM T"));
        EXPECT_EQ(after.names, (QStringList{u"A"_qs, u"C"_qs, u"D"_qs}));
        EXPECT_EQ(after.rows, (QList<QVariantList>{{u"a1"_qs, u"c1"_qs, u""_qs}}));
        EXPECT_EQ(db.execute(QStringLiteral("UPDATE T SET D = 'd1'")), 1);
        EXPECT_EQ(other.query(QStringLiteral("SELECT D FROM T")).rows,
                  (QList<QVariantList>{{u"d1"_qs}}));
    }
}
