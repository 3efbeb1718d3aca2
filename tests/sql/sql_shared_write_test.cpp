// Statements of several installations on one data folder: an UPDATE writes only the fields it
// sets (other fields keep their bytes and what others wrote meanwhile), concurrent updates of one
// row lose nothing, and a restructure never makes a value land in another field.
#include "fixture.h"

#include "../dbf/testutil.h"

#include <functional>

#include <poll.h>

using namespace sqltest;
using dbftest::exitCode;
using dbftest::spawn;
using store::Database;

namespace {

// Another installation: a child process that runs `work` once told to and says when it is done.
class OtherInstallation {
public:
    explicit OtherInstallation(std::function<bool()> work) {
        EXPECT_EQ(pipe(m_go), 0);
        EXPECT_EQ(pipe(m_done), 0);
        m_pid = spawn([&] {
            char byte = 0;
            if (read(m_go[0], &byte, 1) != 1 || !work())
                return false;
            return write(m_done[1], "x", 1) == 1;
        });
        close(m_go[0]);
        close(m_done[1]);
    }
    ~OtherInstallation() {
        close(m_go[1]);
        close(m_done[0]);
    }
    OtherInstallation(const OtherInstallation&) = delete;
    OtherInstallation& operator=(const OtherInstallation&) = delete;

    void start() { EXPECT_EQ(write(m_go[1], "x", 1), 1); }
    // Gives it a moment: work not kept waiting is done by then.
    bool doneWithin(int milliseconds) {
        pollfd ready{m_done[0], POLLIN, 0};
        return poll(&ready, 1, milliseconds) == 1;
    }
    int exitCode() { return dbftest::exitCode(m_pid); }

private:
    int m_go[2] = {-1, -1};
    int m_done[2] = {-1, -1};
    pid_t m_pid = -1;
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

    OtherInstallation register_([&] {
        Database other(dir.path());
        other.execute(QStringLiteral("INSERT INTO Parcele VALUES (1, 1.0), (1, 1.5)"));
        return other.execute(QStringLiteral("UPDATE Contract SET SUPRAFT = (SELECT SUM(SUPRAF) "
                                            "FROM Parcele P WHERE P.IDCON = Contract.IDCON)")) == 1;
    });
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
        const auto raise = [&](const char* column) {
            return spawn([&, column] {
                Database db(dir.path());
                const QString sql =
                    u"UPDATE T SET %1 = %1 + 1 WHERE ID = 1"_qs.arg(QString::fromLatin1(column));
                for (int i = 0; i < kTimes; ++i)
                    if (db.execute(sql) != 1)
                        return false;
                return true;
            });
        };
        const pid_t a = raise(c.first);
        const pid_t b = raise(c.second);
        EXPECT_EQ(exitCode(a), 0);
        EXPECT_EQ(exitCode(b), 0);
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
    OtherInstallation restructurer([&] {
        Database other(dir.path());
        other.execute(QStringLiteral("ALTER TABLE T DROP B, ADD D CHAR(4)"));
        return true;
    });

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

TEST(SqlSharedWrite, RestructuresRacingInsertsNeverMisplaceAValue) {
    // One process inserts rows (A, B, C) = (aN, bN, cN) while another keeps swapping B for D and
    // back. Statements on either side may fail, with a message; a row that is in the file holds
    // its values in their own fields.
    QTemporaryDir dir;
    const std::string file = path(dir, "T.DBF");
    makeTable(file, {C("A", 6), C("B", 6), C("C", 6)}, {});
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t inserter = spawn([&] {
        close(pipeEnds[0]);
        Database db(dir.path());
        int written = 0;
        for (int i = 0; i < 200; ++i) {
            const QString n = QString::number(i);
            try {
                written +=
                    int(db.execute(QStringLiteral("INSERT INTO T (A, B, C) VALUES (?, ?, ?)"),
                                   {u"a"_qs + n, u"b"_qs + n, u"c"_qs + n}));
            } catch (const store::DbError& e) {
                if (!e.message().contains(u"changed by another program"_qs) &&
                    !e.message().contains(u"no column named B"_qs) &&
                    !e.message().contains(u"restructured"_qs))
                    return false;
            }
        }
        return write(pipeEnds[1], &written, sizeof written) == sizeof written;
    });
    close(pipeEnds[1]);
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
    int written = -1;
    EXPECT_EQ(read(pipeEnds[0], &written, sizeof written), ssize_t(sizeof written));
    close(pipeEnds[0]);
    EXPECT_EQ(exitCode(inserter), 0);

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
