// What is refused where the locks do not reach: the mounts known to keep locks per client, up
// front; every statement that would change a table file once writes are refused; and
// terragest-admin's writing statements behind another client's mount, with exit code 3 and the
// reason, while the same statement through the holder's own mount goes through.
#include "mounts.h"

#include "dbf/presence.h"
#include "sql/database.h"
#include "sql/dberror.h"
#include "store/sharedfolder.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sharingtest::PassMount;

namespace {

// Checks the refusal of writes at three levels: the mount table parsed as text, the database
// connection, and the admin program run as a separate process. mountLine builds the made-up mount
// entries for the first level, so no real network share is needed. The admin function runs the
// program for the last two tests and hands back its exit code and both output streams. Only the
// test with two clients needs passfs mounts, and it skips itself where they cannot be made.
QString mountLine(const QString& point, const QString& options, const QString& type,
                  const QString& source, const QString& super) {
    // The layout is that of /proc/self/mountinfo: mount point and its options, then after the lone
    // dash the type, source and super options. The lock options under test, such as nolock or
    // nobrl, stand in that last field.
    return u"36 25 0:40 / %1 %2 shared:1 - %3 %4 %5"_s.arg(point, options, type, source, super);
}

TEST(MountLockProblem, mountsThatKeepLocksPerClientAreNamed) {
    // A root entry stands before the tested one in each case, so a folder outside the tested mount
    // still belongs to some mount, a local one.
    const QString base = mountLine(u"/"_s, u"rw"_s, u"ext4"_s, u"/dev/sda1"_s, u"rw"_s) + u'\n';
    // The later cases are about choosing the mount. "/mnt/date2" begins with the text "/mnt/date"
    // but is not inside it; "/mnt/date/local/Data" lies under both mounts and the inner, local one
    // decides; and \040 is the octal escape mountinfo uses for a blank, which must be decoded
    // before the folder can match.
    struct Case {
        const char* what;
        QString mount;
        QString folder;
        QString mentions; // empty: not refused
    } const cases[] = {
        {"sshfs",
         mountLine(u"/mnt/date"_s, u"rw,nosuid"_s, u"fuse.sshfs"_s, u"ion@srv:/d"_s,
                   u"rw,user_id=0"_s),
         u"/mnt/date/Data"_s, u"sshfs"_s},
        {"nfs with nolock",
         mountLine(u"/srv"_s, u"rw"_s, u"nfs"_s, u"srv:/x"_s, u"rw,vers=3,nolock,addr=10.0.0.1"_s),
         u"/srv/Data"_s, u"nolock"_s},
        {"nfs4 with local locks",
         mountLine(u"/srv"_s, u"rw"_s, u"nfs4"_s, u"srv:/x"_s, u"rw,vers=4.2,local_lock=all"_s),
         u"/srv/Data"_s, u"local_lock=all"_s},
        {"nfs4 with the lock service",
         mountLine(u"/srv"_s, u"rw"_s, u"nfs4"_s, u"srv:/x"_s, u"rw,vers=4.2,local_lock=none"_s),
         u"/srv/Data"_s,
         {}},
        {"smb with nobrl",
         mountLine(u"/mnt/primarie"_s, u"rw"_s, u"cifs"_s, u"//srv/date"_s,
                   u"rw,vers=3.0,nobrl,cache=strict"_s),
         u"/mnt/primarie"_s, u"nobrl"_s},
        {"smb passing locks",
         mountLine(u"/mnt/primarie"_s, u"rw"_s, u"cifs"_s, u"//srv/date"_s,
                   u"rw,vers=3.0,cache=strict"_s),
         u"/mnt/primarie"_s,
         {}},
        {"a folder beside the mount",
         mountLine(u"/mnt/date"_s, u"rw"_s, u"fuse.sshfs"_s, u"ion@srv:/d"_s, u"rw"_s),
         u"/mnt/date2/Data"_s,
         {}},
        {"a local mount inside the sshfs one",
         mountLine(u"/mnt/date"_s, u"rw"_s, u"fuse.sshfs"_s, u"ion@srv:/d"_s, u"rw"_s) + u'\n' +
             mountLine(u"/mnt/date/local"_s, u"rw"_s, u"ext4"_s, u"/dev/sdb1"_s, u"rw"_s),
         u"/mnt/date/local/Data"_s,
         {}},
        {"a blank in the mount point",
         mountLine(u"/mnt/date\\040comuna"_s, u"rw"_s, u"fuse.sshfs"_s, u"ion@srv:/d"_s, u"rw"_s),
         u"/mnt/date comuna/Data"_s, u"sshfs"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString problem = store::MountLockProblemIn(base + c.mount + u'\n', c.folder);
        if (c.mentions.isEmpty()) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            continue;
        }
        // A refusal has to name its cause and the folder, say that the folder is read-only and
        // tell the user what to change.
        EXPECT_TRUE(problem.contains(c.mentions)) << problem.toStdString();
        EXPECT_TRUE(problem.contains(c.folder)) << problem.toStdString();
        EXPECT_TRUE(problem.contains(u"doar pentru citire"_s));
        EXPECT_TRUE(problem.contains(u"Ce trebuie schimbat: "_s));
    }
}

// The table and its one row are made before writes are refused, so each statement below has
// something it could really change.
TEST(RefusedWrites, everyStatementChangingATableFileFailsWithTheReason) {
    QTemporaryDir dir;
    store::Database db(dir.path());
    db.execute(u"CREATE TABLE Log (IDLOG NUMERIC(10,0), ACTIUNE CHAR(20))"_s);
    db.execute(u"INSERT INTO Log (IDLOG, ACTIUNE) VALUES (1, 'a')"_s);
    const QString reason = u"Folderul nu poate fi scris."_s;
    db.refuseWrites(reason);
    const char* const writes[] = {
        "INSERT INTO Log (IDLOG, ACTIUNE) VALUES (2, 'b')",
        "UPDATE Log SET ACTIUNE = 'c'",
        "DELETE FROM Log",
        "INSERT INTO Log (IDLOG) SELECT IDLOG + 10 FROM Log",
        "CREATE TABLE Alta (X CHAR(2))",
        "ALTER TABLE Log ADD Y CHAR(2)",
        "DROP TABLE Log",
    };
    for (const char* sql : writes) {
        SCOPED_TRACE(sql);
        // Reaching ADD_FAILURE means the statement went through. Comparing the whole message shows
        // that it failed because of the refusal and not through some other error, such as bad
        // syntax.
        try {
            db.execute(QString::fromLatin1(sql));
            ADD_FAILURE() << "written";
        } catch (const store::DbError& e) {
            EXPECT_EQ(e.message(), reason);
        }
    }
    // Reading still works under the refusal. One row still holding 'a' shows that no insert,
    // update or delete took effect.
    const auto rows = db.query(u"SELECT IDLOG, ACTIUNE FROM Log"_s);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.rows[0][1].toString(), u"a"_s);
    // The refusal must come before the new table's file is created, not after.
    EXPECT_FALSE(QFile::exists(dir.path() + u"/Alta.DBF"_s));
    // The connection's own temporary tables stay writable.
    db.execute(u"CREATE TEMP TABLE lucru (x)"_s);
    // The result is the number of rows written: Log has one row, so one is copied.
    EXPECT_EQ(db.execute(u"INSERT INTO lucru SELECT IDLOG FROM Log"_s), 1);
    // An empty reason lifts the refusal, and the same connection can write again.
    db.refuseWrites({});
    EXPECT_EQ(db.execute(u"UPDATE Log SET ACTIUNE = 'd'"_s), 1);
}

// The code stays -1 when the program did not start, did not finish in time or crashed, so it
// cannot be mistaken for one of the exit codes the tests expect.
struct AdminRun {
    int code = -1;
    QString out, err;
};

AdminRun admin(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral(ADMIN_FRONT), arguments);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(AdminBehindAnotherClient, writingStatementsAreRefusedWithExitCode3) {
    // The order of the objects matters: the holder is declared after the mounts and so is
    // destroyed first, which closes its presence file before the folders are unmounted.
    QTemporaryDir dir;
    const QString root = dir.path() + u"/share"_s;
    ASSERT_EQ(admin({u"init"_s, root}).code, 0);
    const PassMount a(root, dir.path() + u"/a"_s);
    if (!a.valid())
        GTEST_SKIP() << a.problem().toStdString();
    const PassMount b(root, dir.path() + u"/b"_s);
    if (!b.valid())
        GTEST_SKIP() << b.problem().toStdString();
    // Counts directly in the shared folder, past both mounts, so it sees what really reached the
    // disk. The first line of output is the column heading, hence index 1.
    const auto count = [&] {
        return admin({u"sql"_s, root, u"SELECT COUNT(*) FROM Log"_s}).out.split(u'\n').value(1);
    };
    // Later checks compare with this count, so they do not depend on what init itself may have put
    // in Log.
    const QString before = count();

    // An installation working through mount a, beating.
    const dbf::Presence holder(QFile::encodeName(a.path() + u"/PREZENTA.LCK"_s).toStdString(),
                               "PC-SERVER - ana",
                               {std::chrono::milliseconds(20), std::chrono::milliseconds(20000)});
    ASSERT_TRUE(holder.locksReachOthers());

    const QString insert = u"INSERT INTO Log (IDLOG, ACTIUNE) VALUES (900, 'de pe b')"_s;
    // The holder's lock is not visible through mount b, but its moving heartbeat is, and that is
    // what must stop the write.
    const AdminRun refused = admin({u"sql"_s, b.path(), insert});
    EXPECT_EQ(refused.code, 3) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(b.path())) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u"PC-SERVER - ana"_s)) << refused.err.toStdString();
    EXPECT_EQ(count(), before) << "nothing was written";
    // Both commands may write to the folder, so they are refused even though nothing in it needs
    // repair or creation.
    for (const QString& command : {u"repair"_s, u"init"_s}) {
        const AdminRun other = admin({command, b.path()});
        EXPECT_EQ(other.code, 3) << command.toStdString() << ": " << other.err.toStdString();
        EXPECT_TRUE(other.err.contains(u"PC-SERVER - ana"_s)) << other.err.toStdString();
    }
    EXPECT_EQ(count(), before);
    // Reading needs no proof.
    const AdminRun read = admin({u"sql"_s, b.path(), u"SELECT COUNT(*) FROM Log"_s});
    EXPECT_EQ(read.code, 0) << read.err.toStdString();

    // Through the holder's own mount the locks reach: the same statement writes.
    const AdminRun written = admin({u"sql"_s, a.path(), insert});
    EXPECT_EQ(written.code, 0) << written.err.toStdString();
    // Exactly one more row: the insert through mount a arrived, and the one refused through mount
    // b left nothing behind.
    EXPECT_EQ(count().toInt(), before.toInt() + 1);
}

// terragest-admin repair on a folder of its own: the damaged table repaired and said so, a table
// that is not there and a wrong command line told apart by the exit code.
TEST(AdminRepair, repairsTheDamagedTableAndSaysWhatItDid) {
    QTemporaryDir dir;
    const QString data = dir.path() + u"/Data"_s;
    ASSERT_EQ(admin({u"init"_s, data}).code, 0);
    for (int id = 1; id <= 3; ++id)
        ASSERT_EQ(
            admin({u"sql"_s, data, u"INSERT INTO Log (IDLOG, ACTIUNE) VALUES (%1, 'a')"_s.arg(id)})
                .code,
            0);
    {
        // The inner block closes the file, so the damage is on disk before the next admin process
        // opens the table.
        QFile log(data + u"/LOG.DBF"_s);
        ASSERT_TRUE(log.open(QIODevice::ReadWrite));
        // Bytes 8 and 9 of a DBF header hold its length, low byte first: 0x61 and 0x01 give 0x161,
        // or 353. The casts stop a byte above 0x7F from turning negative where char is signed.
        const QByteArray head = log.read(12);
        const int headerLength =
            static_cast<unsigned char>(head[8]) | static_cast<unsigned char>(head[9]) << 8;
        // Records start right after the header, so this overwrites the start of the first one,
        // including its deletion flag, which should be a blank or an asterisk. The other two rows
        // stay whole.
        ASSERT_TRUE(log.seek(headerLength));
        log.write("\x1A\x1A\x1A");
    }
    EXPECT_EQ(admin({u"sql"_s, data, u"SELECT COUNT(*) FROM Log"_s}).code, 1);

    // The order counts: the first case repairs the table, keeping 2 of the 3 rows, and only then
    // can the second find all tables in order. The first also gives the name in lower case and
    // expects it to match LOG.DBF.
    const struct {
        QStringList arguments;
        int code;
        QString says; // in what the command prints
    } cases[] = {
        {{u"repair"_s, data, u"log.dbf"_s},
         0,
         u"LOG.DBF: reparata, 2 inregistrari pastrate, 1 eliminate"_s},
        {{u"repair"_s, data}, 0, u"Tabelele sunt in regula"_s},
        {{u"repair"_s, data, u"Nimic.DBF"_s}, 1, u"Nimic.DBF"_s},
        {{u"repair"_s}, 2, u"usage"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const AdminRun r = admin(c.arguments);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        // Both streams are searched together, so a case need not say which one carries its text.
        EXPECT_TRUE((r.out + r.err).contains(c.says)) << (r.out + r.err).toStdString();
    }
    // The count that failed with code 1 before the repair must now succeed.
    const AdminRun after = admin({u"sql"_s, data, u"SELECT COUNT(*) FROM Log"_s});
    EXPECT_EQ(after.code, 0) << after.err.toStdString();
}

} // namespace
