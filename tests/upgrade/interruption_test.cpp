// The legacy conversion is all or nothing: interrupted at any row, by a failing insert or by the
// process being killed, it leaves every table as it was, and the next run converts once, with
// the same identifiers as an uninterrupted run and nothing doubled.
#include "legacyfolder.h"

#include "sql/database.h"
#include "sql/dberror.h"
#include "store/legacyconversion.h"
#include "store/schemaupgrade.h"
#include "store/settings.h"
#include "store/supportfiles.h"
#include "store/tables.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const std::vector<legacy::LegacyRow> rows = {
    {1, {2001, 5, 2}, "A", "1", 1.0}, {1, {2001, 5, 2}, "A", "2b", 2.0},
    {2, {2002, 1, 1}, "B", "3", 3.0}, {3, {2003, 1, 1}, "C", "4/c", 4.0},
    {3, {2003, 1, 1}, "C", "5", 5.0}, {3, {2003, 1, 1}, "D", "6", 6.0},
};

// A folder snapshot without the staging folder and the settings file.
QMap<QString, QByteArray> tablesOnly(QMap<QString, QByteArray> files) {
    for (auto it = files.begin(); it != files.end();)
        it = it.key().startsWith(store::LegacyConversion::stagingFolderName()) ||
                     it.key() == u"Terragest.set"_s
                 ? files.erase(it)
                 : std::next(it);
    return files;
}

class InterruptionTest : public legacy::FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        legacy::writeContracte(env.dataFolder, rows);
        store::Database db(env.dataFolder);
        store::CreateMissingTables(db);
        store::ResyncIdCounters(db, settings);
        store::ExtractSupportFiles(env);
    }
    void upgradeFailingAt(int failAt) {
        store::Database db(env.dataFolder);
        store::SchemaUpgrade upgrade(db, env);
        upgrade.beforeLegacyRow = [failAt](int row) {
            if (row == failAt)
                throw store::DbError(u"disk full"_s);
        };
        upgrade.run();
    }
    // Contracts and parcels, each row as one text, for comparing whole tables.
    QStringList converted() const {
        store::Database db(env.dataFolder);
        QStringList out;
        for (const auto& r : db.query(u"SELECT IDCON, NRCON, NUME1, SUPRAFT FROM Contract "
                                      "ORDER BY IDCON"_s)
                                 .rows)
            out << u"C %1 %2 %3 %4"_s.arg(r[0].toString(), r[1].toString(), r[2].toString(),
                                          r[3].toString());
        for (const auto& r : db.query(u"SELECT IDPARC, IDCON, PARCNR, PARCDET, SUPRAF FROM "
                                      "Parcele ORDER BY IDPARC"_s)
                                 .rows)
            out << u"P %1 %2 %3 %4 %5"_s.arg(r[0].toString(), r[1].toString(), r[2].toString(),
                                             r[3].toString(), r[4].toString());
        return out;
    }
};

// The result of an uninterrupted run on the same rows.
const QStringList expected = {
    u"C 1 1 A 3"_s,   u"C 2 2 B 3"_s,  u"C 3 3 C 9"_s,   u"C 4 3 D 6"_s,  u"P 1 1 1  1"_s,
    u"P 2 1 2 B 2"_s, u"P 3 2 3  3"_s, u"P 4 3 4 C 4"_s, u"P 5 3 5  5"_s, u"P 6 4 6  6"_s,
};

TEST_F(InterruptionTest, uninterruptedRun_givesTheExpectedRows) {
    upgradeFailingAt(-1);
    EXPECT_EQ(converted(), expected);
}

TEST_F(InterruptionTest, failingInsert_atAnyRow_changesNoTable_andTheNextRunConvertsOnce) {
    for (int failAt : {0, 1, 3, int(rows.size()) - 1}) {
        SCOPED_TRACE(failAt);
        const auto before = tablesOnly(legacy::snapshot(env.dataFolder));
        EXPECT_THROW(upgradeFailingAt(failAt), store::DbError);
        // The tables and the legacy table are as they were; the staging folder stays until the
        // next run discards it, and the settings file holds the counters the run took.
        EXPECT_EQ(tablesOnly(legacy::snapshot(env.dataFolder)), before);
        EXPECT_EQ(settings.ReadSettingNumber(u"CONST"_s, u"Versiune"_s), 0);
    }
    upgradeFailingAt(-1);
    EXPECT_EQ(converted(), expected);
    EXPECT_FALSE(QFile::exists(env.dataFolder + u"/Contracte.dbf"_s));
}

TEST_F(InterruptionTest, killedProcess_atSeveralRows_isRecoveredWithNothingLostOrDoubled) {
    const auto before = legacy::snapshot(env.dataFolder);
    for (int killAt : {0, 2, int(rows.size()) - 1}) {
        SCOPED_TRACE(killAt);
        QProcess child;
        child.start(QStringLiteral(UPGRADE_CHILD), {env.programFolder, QString::number(killAt)});
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << child.readAllStandardError().toStdString();
        const auto after = legacy::snapshot(env.dataFolder);
        for (const QString& table : {u"Contract.DBF"_s, u"Parcele.DBF"_s, u"Contracte.dbf"_s,
                                     u"Plati2.DBF"_s, u"LOG.DBF"_s})
            EXPECT_EQ(after.value(table), before.value(table)) << table.toStdString();
    }
    upgradeFailingAt(-1);
    EXPECT_EQ(converted(), expected);
    EXPECT_FALSE(
        QFileInfo::exists(env.dataFolder + u'/' + store::LegacyConversion::stagingFolderName()));
}

// Killed after the commit mark but before every table was replaced: the next run finishes the
// replacement instead of converting again.
TEST_F(InterruptionTest, commitLeftHalfDone_isFinishedByTheNextRun) {
    upgradeFailingAt(-1);
    const QStringList done = converted();
    // Recreate the state of a commit stopped after Contract was replaced: the staged Parcele
    // and the legacy table still there.
    const QString staging = env.dataFolder + u'/' + store::LegacyConversion::stagingFolderName();
    ASSERT_TRUE(QDir().mkpath(staging));
    ASSERT_TRUE(QFile::copy(env.dataFolder + u"/Parcele.DBF"_s, staging + u"/Parcele.DBF"_s));
    {
        QFile mark(staging + u"/gata"_s);
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write("1");
    }
    store::Database db(env.dataFolder);
    db.execute(u"DELETE FROM Parcele"_s);
    legacy::writeContracte(env.dataFolder, rows);
    upgradeFailingAt(-1);
    EXPECT_EQ(converted(), done);
    EXPECT_FALSE(QFile::exists(env.dataFolder + u"/Contracte.dbf"_s));
    EXPECT_FALSE(QFileInfo::exists(staging));
}

} // namespace
