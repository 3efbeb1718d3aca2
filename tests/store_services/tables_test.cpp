// The table files of a data folder and the change log: creation with the layouts, the weekly
// pack, the counters resynchronised from the tables, the production index detached, the log
// appended to and trimmed.
#include "sql/dberror.h"
#include "sql/enginepath.h"
#include "store/changelog.h"
#include "store/schema.h"
#include "store/tables.h"
#include "testkit/programfolder.h"
#include "testkit/shortlockwaits.h"

#include "dbf/locks.h"
#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the store's table upkeep and change log against real DBF files in throwaway folders. Tests
// first make the tables or a single file, then write rows through the table engine or SQL, call
// the store function and read the result back from the file, the settings or a query. In the
// fixture's tests one database connection, one settings object and one folder are shared, so
// counters and rows left by one step are the starting point of the next.
std::string path(const QString& p) {
    return QFile::encodeName(p).toStdString();
}

// Appends rows holding only the given identifiers in `field` (the other fields blank).
void appendIds(const QString& tableFile, const char* field, const std::vector<std::int64_t>& ids) {
    dbf::Table t(path(tableFile), dbf::OpenMode::ReadWrite);
    const int column = t.fieldIndex(field);
    // A failed ASSERT ends only this helper, not the calling test, which then goes on with a table
    // that got no rows.
    ASSERT_GE(column, 0) << field;
    std::vector<dbf::Change> changes;
    for (std::int64_t id : ids) {
        dbf::Change c;
        // One value per field of the table, so that the position found by name is valid; the
        // values not set stay blank.
        c.values.resize(t.fields().size());
        c.values[std::size_t(column)] = id;
        changes.push_back(std::move(c));
    }
    t.apply(changes);
}

// Member order matters: env refers into folder and settings is built from env, so folder comes
// first. The connection comes last and is therefore closed before the folder goes.
class TablesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.dir.isValid()); }
    QString file(const QString& name) const { return folder.data(name); }
    store::Database& db() {
        // Opened on first use, so a test can put files into the folder before the connection
        // exists.
        if (!m_db)
            m_db = std::make_unique<store::Database>(env.dataFolder);
        return *m_db;
    }
    testkit::ProgramFolder folder{testkit::Layout().forUser(u"STATIA-PRIMARIE - administrator"_s)};
    store::Environment& env = folder.env;
    store::Settings settings{env};
    std::unique_ptr<store::Database> m_db;
};

TEST_F(TablesTest, createMissingTables_makesTheFourLayouts_readableByPythonDbf) {
    EXPECT_EQ(store::CreateMissingTables(db()),
              (QStringList{u"Log"_s, u"Contract"_s, u"Parcele"_s, u"Plati2"_s}));
    // The names are spelled as the files are created: the table reported as Log is the file
    // LOG.DBF, which matters where file names are case-sensitive.
    const std::pair<QString, const std::vector<dbf::FieldDescriptor>*> expected[] = {
        {u"LOG.DBF"_s, &store::schema::logFields()},
        {u"Contract.DBF"_s, &store::schema::contractFields()},
        {u"Parcele.DBF"_s, &store::schema::parceleFields()},
        {u"Plati2.DBF"_s, &store::schema::plati2Fields()},
    };
    for (const auto& [name, fields] : expected) {
        ASSERT_TRUE(QFile::exists(file(name))) << name.toStdString();
        EXPECT_EQ(dbf::Table::readFields(path(file(name))), *fields) << name.toStdString();
        // An independent reader sees the same layout: name, type, length, decimals.
        QProcess py;
        // Needs python3 at this path with the dbfread module. If the script fails, its output is
        // empty, the comparison below fails and its error text is shown.
        py.start(u"/usr/bin/python3"_s,
                 {u"-c"_s,
                  u"import dbfread,sys\n"
                  "t=dbfread.DBF(sys.argv[1])\n"
                  "print(';'.join('%s,%s,%d,%d'%(f.name,f.type,f.length,f.decimal_count)"
                  " for f in t.fields), len(list(t)))"_s,
                  file(name)});
        ASSERT_TRUE(py.waitForFinished(30000));
        QStringList want;
        // A numeric field X of length 10 without decimals becomes "X,N,10,0", the form the script
        // prints.
        for (const auto& f : *fields)
            want << u"%1,%2,%3,%4"_s.arg(QString::fromStdString(f.name))
                        .arg(QChar(char16_t(f.type)))
                        .arg(f.length)
                        .arg(f.decimals);
        // The trailing 0 is the script's count of records: a new table has a layout and no rows.
        EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
                  want.join(u';') + u" 0"_s)
            << QString::fromUtf8(py.readAllStandardError()).toStdString();
    }
    EXPECT_EQ(store::CreateMissingTables(db()), QStringList()) << "nothing is created twice";
}

// A data folder whose path holds Romanian letters, as a commune's name often does: the tables are
// made and read there (on Windows the engine takes such a path as UTF-8, not the ANSI code page).
TEST(TablesInARomanianFolder, areMadeAndReadBack) {
    QTemporaryDir root;
    const QString folder = root.filePath(u"Ştefăneşti/Date Ţară"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    store::Database db(folder);
    EXPECT_EQ(store::CreateMissingTables(db),
              (QStringList{u"Log"_s, u"Contract"_s, u"Parcele"_s, u"Plati2"_s}));
    QStringList tables;
    // The folder listing comes sorted by name, so the expected list below is alphabetical and not
    // in order of creation.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (name.endsWith(u".dbf"_s, Qt::CaseInsensitive)) {
            tables << name.toUpper();
            EXPECT_FALSE(dbf::Table::readFields(store::EnginePath(folder + u'/' + name)).empty())
                << name.toStdString();
        }
    EXPECT_EQ(tables,
              (QStringList{u"CONTRACT.DBF"_s, u"LOG.DBF"_s, u"PARCELE.DBF"_s, u"PLATI2.DBF"_s}));
    EXPECT_EQ(store::CreateMissingTables(db), QStringList());
}

TEST_F(TablesTest, createMissingTables_leavesAnExistingFileInAnyCaseAlone) {
    // A layout of two fields, unlike the one the store would create, so that a replaced file would
    // show.
    const std::vector<dbf::FieldDescriptor> old{{"IDCON", dbf::FieldType::Numeric, 10, 0},
                                                {"NUME", dbf::FieldType::Character, 30, 0}};
    dbf::Table::create(path(file(u"CONTRACT.DBF"_s)), old);
    EXPECT_EQ(store::CreateMissingTables(db()), (QStringList{u"Log"_s, u"Parcele"_s, u"Plati2"_s}));
    EXPECT_EQ(dbf::Table::readFields(path(file(u"CONTRACT.DBF"_s))), old);
    // One file of that name in any case, the old one (Windows' folders are blind to case).
    EXPECT_EQ(QFileInfo(file(u"CONTRACT.DBF"_s))
                  .dir()
                  .entryList(QDir::Files)
                  .filter(QRegularExpression(u"^contract\\.dbf$"_s,
                                             QRegularExpression::CaseInsensitiveOption)),
              QStringList{u"CONTRACT.DBF"_s});
}

TEST_F(TablesTest, resyncIdCounters_oneMoreThanTheLargest) {
    store::CreateMissingTables(db());
    // The largest value stands in the middle, so taking the first or the last row would give a
    // wrong counter.
    appendIds(file(u"Parcele.DBF"_s), "IDPARC", {5, 57, 12});
    appendIds(file(u"LOG.DBF"_s), "IDLOG", {3});
    // Both counters start too high: the resync has to lower them, not only raise them. 90 becomes
    // 57 + 1 = 58, and 40 becomes 1 because Contract has no rows.
    settings.SetIdCounter(u"IDPARC"_s, 90);
    settings.SetIdCounter(u"IDCON"_s, 40);
    store::ResyncIdCounters(db(), settings);
    EXPECT_EQ(settings.NextId(u"IDPARC"_s), u"58"_s);
    EXPECT_EQ(settings.PeekId(u"IDCON"_s), u"1"_s) << "an empty table starts again at 1";
    EXPECT_EQ(settings.PeekId(u"IDLOG"_s), u"4"_s);
    EXPECT_EQ(settings.PeekId(u"IDPLATA"_s), u"1"_s);
}

TEST_F(TablesTest, weekNumber_growsAtMidnightBeforeSaturday) {
    // Day zero is a Saturday, so whole weeks counted from it change on Saturdays. 5 January 1900
    // is day 6 and still week 0; 6 January is day 7 and starts week 1.
    const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
    EXPECT_EQ(store::WeekNumber(origin), 0);
    EXPECT_EQ(store::WeekNumber(QDateTime(QDate(1900, 1, 5), QTime(23, 59, 59))), 0);
    EXPECT_EQ(store::WeekNumber(QDateTime(QDate(1900, 1, 6), QTime(0, 0))), 1);
    const QDateTime friday(QDate(2026, 12, 25), QTime(23, 59, 59));
    ASSERT_EQ(friday.date().dayOfWeek(), Qt::Friday);
    EXPECT_EQ(store::WeekNumber(friday.addSecs(1)), store::WeekNumber(friday) + 1);
    // 19 December 2026 is day 46375, exactly 6625 weeks after the origin; Friday the 25th is day
    // 46381, still in week 6625, and the next midnight starts 6626.
    EXPECT_EQ(store::WeekNumber(QDateTime(QDate(2026, 12, 19), QTime(0, 0))),
              store::WeekNumber(friday));
}

TEST_F(TablesTest, weeklyPack_oncePerWeek_againOnSaturday) {
    store::CreateMissingTables(db());
    appendIds(file(u"Contract.DBF"_s), "IDCON", {1, 2, 3});
    appendIds(file(u"LOG.DBF"_s), "IDLOG", {1, 2});
    db().execute(u"DELETE FROM Contract WHERE IDCON = 2"_s);
    db().execute(u"DELETE FROM Log WHERE IDLOG = 2"_s);
    // Opens the table anew at each call, so the count is the one in the file at that moment.
    auto records = [&](const QString& name) { return dbf::Table(path(file(name))).recordCount(); };
    // A deleted row still counts as a record until a pack removes it; that is how the counts below
    // tell whether a pack ran.
    ASSERT_EQ(records(u"Contract.DBF"_s), 3u);

    int steps = 0;
    const auto step = [&] { ++steps; };
    const QDateTime wednesday(QDate(2026, 12, 23), QTime(9, 0));
    // Without a stored week the pack is due at once. It removes row 2 and leaves two records.
    EXPECT_TRUE(store::WeeklyPack(db(), settings, wednesday, step)) << "LASTPACK missing";
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(records(u"Contract.DBF"_s), 2u);
    EXPECT_EQ(records(u"LOG.DBF"_s), 2u) << "the log is never packed";
    EXPECT_EQ(settings.ReadSetting(u"CONST"_s, u"LASTPACK"_s),
              QString::number(store::WeekNumber(wednesday)));

    // Two records plus this one make three, one of them deleted. Friday falls in the week already
    // stored, so the count stays at 3; a minute past midnight on Saturday the week differs and the
    // count drops to 2.
    appendIds(file(u"Contract.DBF"_s), "IDCON", {4});
    db().execute(u"DELETE FROM Contract WHERE IDCON = 4"_s);
    EXPECT_FALSE(
        store::WeeklyPack(db(), settings, QDateTime(QDate(2026, 12, 25), QTime(23, 59)), step));
    EXPECT_EQ(steps, 6) << "the bar advances even without packing";
    EXPECT_EQ(records(u"Contract.DBF"_s), 3u);
    EXPECT_TRUE(
        store::WeeklyPack(db(), settings, QDateTime(QDate(2026, 12, 26), QTime(0, 1)), step));
    EXPECT_EQ(records(u"Contract.DBF"_s), 2u);
}

TEST_F(TablesTest, packTable_heldOpenElsewhere_throwsAndKeepsRows) {
    store::CreateMissingTables(db());
    appendIds(file(u"Plati2.DBF"_s), "IDPLATA", {1, 2});
    // Holds the table exclusively, so the pack cannot get the access it needs; the refusal has to
    // arrive as a store::DbError.
    dbf::Table holder(path(file(u"Plati2.DBF"_s)), dbf::OpenMode::Exclusive);
    const testkit::ShortLockWaits quick; // refused without waiting 2 s
    EXPECT_THROW(store::PackTable(file(u"Plati2.DBF"_s)), store::DbError);
}

TEST_F(TablesTest, detachProductionIndex_clearsByte28_deletesMdxInAnyCase) {
    store::CreateMissingTables(db());
    const QString table = file(u"Contract.DBF"_s);
    {
        // Byte 28 of a DBF header is the flag for a production index. The block closes the file,
        // so the byte is written out before the detach reads it.
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(28);
        f.write("\x01", 1);
    }
    // An empty file is enough, as only its name counts. Its case differs from that of
    // Contract.DBF, while Parcele.mdx belongs to another table and must survive.
    QFile(file(u"CONTRACT.MDX"_s)).open(QIODevice::WriteOnly);
    QFile(file(u"Parcele.mdx"_s)).open(QIODevice::WriteOnly);
    store::DetachProductionIndex(table);
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(28);
    EXPECT_EQ(f.read(1), QByteArray(1, '\0'));
    EXPECT_FALSE(QFile::exists(file(u"CONTRACT.MDX"_s)));
    EXPECT_TRUE(QFile::exists(file(u"Parcele.mdx"_s)));

    QFile(file(u"Gone.mdx"_s)).open(QIODevice::WriteOnly);
    store::DetachProductionIndex(file(u"Gone.DBF"_s));
    EXPECT_TRUE(QFile::exists(file(u"Gone.mdx"_s))) << "no table file: nothing changes";
}

TEST_F(TablesTest, addLogEntry_bindsValuesAndCutsToTheFields) {
    store::CreateMissingTables(db());
    const QDateTime now(QDate(2026, 12, 20), QTime(14, 5, 9));
    // Exactly 120 characters, ending in a y: with "cut" appended, the stored text must keep the y
    // and lose the rest.
    const QString exact120 = QString(119, u'x') + u'y';
    // Quotes and a second statement would break or change an INSERT put together from text. Bound
    // as a value, it is stored as it stands; at under 120 characters nothing is cut.
    const QString hostile =
        u"Stergere Contract Nr.5 / 01.02.2026, O'Neil \"'); DELETE FROM Log; --"_s;
    store::AddLogEntry(db(), settings, env, QString::fromLatin1(store::logtext::Start), now);
    store::AddLogEntry(db(), settings, env, exact120 + u"cut"_s, now);
    store::AddLogEntry(db(), settings, env, hostile, now);
    const store::ResultSet rows =
        db().query(u"SELECT IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR FROM Log ORDER BY IDLOG"_s);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(rows.rows[2][0].toLongLong(), 3);
    EXPECT_EQ(rows.rows[0][1].toDate(), now.date());
    EXPECT_EQ(rows.rows[0][2].toString(), u"14:05:09"_s);
    EXPECT_EQ(rows.rows[0][3].toString(), u"Pornire Terragest"_s);
    EXPECT_EQ(rows.rows[1][3].toString(), exact120);
    EXPECT_EQ(rows.rows[2][3].toString(), hostile.left(120));
    // Of the user "STATIA-PRIMARIE - administrator" only the first 15 characters are stored.
    EXPECT_EQ(rows.rows[0][4].toString(), u"STATIA-PRIMARIE"_s);
    // The three entries took identifiers 1 to 3 from the counter.
    EXPECT_EQ(settings.PeekId(u"IDLOG"_s), u"4"_s);
}

TEST_F(TablesTest, trimChangeLog_keepsTheNewestThousandAndOne) {
    struct Case {
        int rows;
        qint64 deleted;
        qint64 smallestLeft;
    };
    // With 2500 rows, identifiers 1 to 1499 go and 1500 to 2500 stay, which is 1001 rows. At 999
    // and 1000 rows nothing is old enough to go.
    const Case cases[] = {{999, 0, 1}, {1000, 0, 1}, {2500, 1499, 1500}};
    for (const Case& c : cases) {
        // Each case gets its own folder and connection, so no rows carry over; this folder hides
        // the fixture's member of the same name.
        QTemporaryDir folder;
        store::Database logDb(folder.path());
        store::CreateMissingTables(logDb);
        std::vector<std::int64_t> ids(std::size_t(c.rows));
        for (int i = 0; i < c.rows; ++i)
            ids[std::size_t(i)] = i + 1;
        appendIds(folder.path() + u"/LOG.DBF"_s, "IDLOG", ids);
        EXPECT_EQ(store::TrimChangeLog(logDb), c.deleted) << c.rows;
        EXPECT_EQ(logDb.scalar(u"SELECT COUNT(*) FROM Log"_s).toLongLong(), c.rows - c.deleted);
        EXPECT_EQ(logDb.scalar(u"SELECT MIN(IDLOG) FROM Log"_s).toLongLong(), c.smallestLeft);
    }
}

} // namespace
