// Backup and restore of the data folder: what a save of a real data folder holds, that a restore
// keeps the previous files in DataBAK, and that a broken save file changes nothing at all.
#include "safety/backup.h"

#include "platform/scriptedinteraction.h"
#include "safety/savefile.h"
#include "safetyfixture.h"
#include "store/settings.h"

#include <QProcess>

using namespace safetytest;

namespace {

// Each test works on a program folder of its own, with scripted answers in place of the user.
// Backup reports a failure in two ways, as a false result and as a message, and the tests check
// both along with what lies on the disk. The environment is changed after backup has been built,
// for example its temp folder, and the change has to take effect.
class BackupTest : public ::testing::Test {
protected:
    ProgramFolder program{SaveLayout};
    platform::ScriptedInteraction ui;
    safety::Backup backup{program.env, ui};

    QString dataBak() const { return program.env.programFolder + QStringLiteral("/DataBAK"); }

    // A data folder as the program keeps it: three tables with memo files and index files.
    void fillDataFolder() {
        // The extensions are written in mixed letter case on purpose: .mdx, .MDX and .Mdx must all
        // be recognised as index files, and .DBF and .dbf as tables.
        writeFile(program.data(QStringLiteral("Contract.DBF")), tinyTable());
        writeFile(program.data(QStringLiteral("Contract.DBT")), QByteArray(512, 'm'));
        writeFile(program.data(QStringLiteral("Contract.mdx")), QByteArray(2048, 'i'));
        writeFile(program.data(QStringLiteral("Parcele.dbf")), tinyTable());
        writeFile(program.data(QStringLiteral("Parcele.MDX")), QByteArray(2048, 'i'));
        writeFile(program.data(QStringLiteral("Plati2.dbf")), tinyTable());
        writeFile(program.data(QStringLiteral("Plati2.dbt")), QByteArray(512, 'p'));
        writeFile(program.data(QStringLiteral("Plati2.Mdx")), QByteArray(2048, 'i'));
        // An empty file is left out of a save, and a restore leaves it where it is.
        writeFile(program.data(QStringLiteral("Gol.txt")), {});
    }

    // A save file of other data, made in a folder of its own.
    QString otherSave(const QMap<QString, QByteArray>& files) {
        // The folder is the same on every call, so files of an earlier call in the same test would
        // go into the next save file too.
        const QString folder = program.path(QStringLiteral("other"));
        QDir().mkpath(folder);
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(folder + QLatin1Char('/') + it.key(), it.value());
        const QString save = program.path(QStringLiteral("other.tgs"));
        safety::PackSaveFile(folder, save);
        return save;
    }
};

TEST_F(BackupTest, saveOfDataFolder_holdsTablesAndMemosWithoutIndexOrEmptyFiles) {
    fillDataFolder();
    // Taken before the save, because clearing the index flag must happen in a staged copy and not
    // in the live tables.
    const auto before = folderContents(program.env.dataFolder);
    const QString save = program.path(QStringLiteral("s.tgs"));
    ASSERT_TRUE(backup.SaveDataToFile(save));

    const QString out = program.path(QStringLiteral("out"));
    QDir().mkpath(out);
    const auto result = safety::UnpackSaveFile(save, out);
    ASSERT_FALSE(result.failed) << result.problem.toStdString();
    EXPECT_EQ(entryNames(result),
              (QStringList{QStringLiteral("Contract.DBF"), QStringLiteral("Contract.DBT"),
                           QStringLiteral("Parcele.dbf"), QStringLiteral("Plati2.dbf"),
                           QStringLiteral("Plati2.dbt")}));
    for (const QString& table : {QStringLiteral("Contract.DBF"), QStringLiteral("Parcele.dbf"),
                                 QStringLiteral("Plati2.dbf")}) {
        const QByteArray bytes = readFile(out + QLatin1Char('/') + table);
        ASSERT_EQ(bytes.size(), tinyTable().size());
        EXPECT_EQ(bytes[28], 0) << table.toStdString();
        // Together with the next line this shows that byte 28, the dBASE flag for an index file,
        // is the one byte of the table that changes.
        EXPECT_EQ(bytes.left(28), tinyTable().left(28));
        EXPECT_EQ(bytes.mid(29), tinyTable().mid(29));
    }
    EXPECT_EQ(readFile(out + QStringLiteral("/Plati2.dbt")), QByteArray(512, 'p'));
    // Another program opens the saved table without its index file.
    QProcess python;
    // The dbf module of Python reads the table independently of the program's own code. It has to
    // find one field called name and no records, which prints as ['name'] 0.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, dbf; t = dbf.Table(sys.argv[1]); t.open(); "
                                 "print(t.field_names, len(t))"),
                  out + QStringLiteral("/Parcele.dbf")});
    // This is false on a timeout and also when Python cannot be started, so the test needs the
    // interpreter at this path.
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), "['name'] 0");
    // The data folder itself is not touched, and no staging folder is left behind.
    EXPECT_EQ(folderContents(program.env.dataFolder), before);
    EXPECT_TRUE(QDir(program.env.tempFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_TRUE(ui.messages.isEmpty());
    // A depth of 0 shows that the progress display was closed again; the tests of failure check it
    // too, since an early return could leave it open.
    EXPECT_EQ(ui.progressDepth, 0);
}

// Empty files are not saved, so a folder with nothing else gives a save without entries. That
// counts as a failure, with the same message as a disk that cannot be written, and no file is left
// at the destination.
TEST_F(BackupTest, saveOfEmptyDataFolder_failsWithTheDiskMessage) {
    writeFile(program.data(QStringLiteral("Gol.dbf")), {});
    const QString save = program.path(QStringLiteral("s.tgs"));
    EXPECT_FALSE(backup.SaveDataToFile(save));
    EXPECT_FALSE(QFileInfo::exists(save));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Salvare"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Nu pot scrie pe harddisk!!"));
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(ui.progressDepth, 0);
}

TEST_F(BackupTest, restore_keepsThePreviousFilesInDataBakAndTheEmptyOnesInPlace) {
    fillDataFolder();
    // DataBAK starts with a file and a subfolder, to show what a second restore does to it: the
    // old file has to go, and the subfolder stays with its content.
    QDir().mkpath(dataBak() + QStringLiteral("/kept"));
    writeFile(dataBak() + QStringLiteral("/older.dbf"), "from an older restore");
    writeFile(dataBak() + QStringLiteral("/kept/inside.txt"), "subfolder");
    auto previous = folderContents(program.env.dataFolder);
    // Empty files are not moved to DataBAK, so Gol.txt is not expected there.
    previous.remove(QStringLiteral("Gol.txt"));
    const QMap<QString, QByteArray> saved{{QStringLiteral("Contract.DBF"), "new table"},
                                          {QStringLiteral("Nou.xls"), "new model"}};
    const QString save = otherSave(saved);

    ASSERT_TRUE(backup.RestoreFromSaveFile(save));
    // The comparison covers the whole folder, so older.dbf must be gone: DataBAK holds the files
    // of the last restore, not a mixture of several.
    EXPECT_EQ(folderContents(dataBak()), previous);
    EXPECT_EQ(readFile(dataBak() + QStringLiteral("/kept/inside.txt")), "subfolder");
    auto expected = saved;
    // A restore replaces and does not merge: Parcele and Plati2 are not in the save, so they leave
    // the data folder, and apart from the saved files only the empty Gol.txt remains.
    expected.insert(QStringLiteral("Gol.txt"), {});
    EXPECT_EQ(folderContents(program.env.dataFolder), expected);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Informatie"));
    EXPECT_EQ(
        ui.messages[0].text,
        QStringLiteral("Restaurare incheiata cu succes !\nVa rog sa porniti programul din nou !"));
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Information);
    EXPECT_TRUE(QDir(program.env.tempFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_EQ(ui.progressDepth, 0);
}

// Every one of these files must be refused before the data folder or DataBAK is touched. DataBAK
// is filled beforehand, because clearing it too early would lose the files of the last restore
// even though the new restore fails.
TEST_F(BackupTest, brokenSaveFiles_restoreNothing) {
    struct Case {
        const char* label;
        QByteArray bytes;
    };
    // This entry is good and comes first in three of the cases, so code that wrote entries as it
    // read them would be caught by its new table appearing in the data folder.
    const QByteArray first = entry("Contract.DBF", "new table");
    const QByteArray second = entry("Parcele.dbf", QByteArray(5000, 'q'));
    const std::vector<Case> cases{
        {"cutInTheMiddleOfAnEntry", int32(2) + first + second.left(second.size() / 2)},
        {"climbingName", int32(2) + first + entry("../Contract.DBF", "evil")},
        {"driveName", int32(2) + first + entry("D:Contract.DBF", "evil")},
        {"noEntries", int32(0)},
        {"notASaveFile", "PK\x03\x04 this is a zip"},
    };
    // Filled once, before the loop: each case must leave the folders unchanged, and so the next
    // one starts from the same state.
    fillDataFolder();
    QDir().mkpath(dataBak());
    writeFile(dataBak() + QStringLiteral("/older.dbf"), "from an older restore");
    const auto data = folderContents(program.env.dataFolder);
    const auto bak = folderContents(dataBak());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui.messages.clear();
        const QString save = program.path(QStringLiteral("broken.tgs"));
        writeFile(save, c.bytes);
        EXPECT_FALSE(backup.RestoreFromSaveFile(save));
        EXPECT_EQ(folderContents(program.env.dataFolder), data);
        EXPECT_EQ(folderContents(dataBak()), bak);
        EXPECT_FALSE(
            QFileInfo::exists(program.env.programFolder + QStringLiteral("/Contract.DBF")));
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Restaurare date"));
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("Restaurare esuata!"));
        EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
        EXPECT_TRUE(QDir(program.env.tempFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
        EXPECT_EQ(ui.progressDepth, 0);
    }
}

// The test above starts with a DataBAK folder; here there is none, and a refused restore must not
// create one.
TEST_F(BackupTest, failedRestore_makesNoDataBak) {
    fillDataFolder();
    for (const QByteArray& bytes : {int32(0), QByteArray("PK\x03\x04 this is a zip")}) {
        const QString save = program.path(QStringLiteral("broken.tgs"));
        writeFile(save, bytes);
        EXPECT_FALSE(backup.RestoreFromSaveFile(save));
        EXPECT_FALSE(QFileInfo::exists(dataBak()));
    }
}

TEST_F(BackupTest, restoreWithoutRoomForDataBak_changesNothing) {
    fillDataFolder();
    // A file with the name of the folder makes it impossible to create DataBAK. The restore has to
    // notice this before it moves or overwrites a data file, since the previous files would have
    // nowhere to go.
    writeFile(dataBak(), "a file where the folder should be");
    const auto data = folderContents(program.env.dataFolder);
    EXPECT_FALSE(backup.RestoreFromSaveFile(otherSave({{QStringLiteral("Contract.DBF"), "new"}})));
    EXPECT_EQ(folderContents(program.env.dataFolder), data);
    EXPECT_EQ(readFile(dataBak()), "a file where the folder should be");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Restaurare esuata!"));
}

TEST_F(BackupTest, restoreWithoutTempFolder_saysItCannotWrite) {
    program.env.tempFolder = program.path(QStringLiteral("file-not-folder"));
    // The temp folder is a plain file here, so nothing can be unpacked below it. This failure has
    // a heading and a text of its own, which tell the user about the disk and not about the save
    // file.
    writeFile(program.env.tempFolder, "x");
    EXPECT_FALSE(backup.RestoreFromSaveFile(otherSave({{QStringLiteral("a"), "b"}})));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Incarcare date"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("\rNu pot scrie pe harddisk!"));
}

// Unlike a restore, this unpacks into a folder chosen by the caller and makes no DataBAK. The test
// judges it by the content of the folder, and the progress display must have been shown at least
// once and closed again.
TEST_F(BackupTest, openSaveFileInto_unpacksForWorkInside) {
    const QString save =
        otherSave({{QStringLiteral("Contract.DBF"), "t"}, {QStringLiteral("b"), "c"}});
    const QString work = program.path(QStringLiteral("DIR0/Data"));
    QDir().mkpath(work);
    backup.OpenSaveFileInto(save, work);
    EXPECT_EQ(folderContents(work),
              (QMap<QString, QByteArray>{{QStringLiteral("Contract.DBF"), "t"},
                                         {QStringLiteral("b"), "c"}}));
    EXPECT_EQ(ui.progressDepth, 0);
    EXPECT_GE(ui.progressShown, 1);
}

// A restore that would not fit, where the save is unpacked or in the data folder, or that goes
// past the limit of the machine settings, changes nothing and says why in the program's words.
TEST_F(BackupTest, restoreThatDoesNotFit_isRefusedBeforeWritingAnything) {
    fillDataFolder();
    QDir().mkpath(dataBak());
    writeFile(dataBak() + QStringLiteral("/older.dbf"), "from an older restore");
    // The environment gets a Windows folder inside the test folder before the machine settings are
    // written below.
    program.env.windowsFolder = program.path(QStringLiteral("Windows"));
    QDir().mkpath(program.env.windowsFolder);
    // 3 MB that compress to a few kilobytes.
    const QString save = otherSave({{QStringLiteral("Contract.DBF"), QByteArray(2 << 20, ' ')},
                                    {QStringLiteral("Lista.xls"), QByteArray(1 << 20, 'l')}});
    const auto data = folderContents(program.env.dataFolder);
    const auto bak = folderContents(dataBak());
    // 1 TiB, so that in each case only the limit under test can cause the refusal.
    const qint64 plenty = qint64{1} << 40;
    struct Case {
        const char* what;
        QString limitMb; // of the machine settings
        qint64 tempFree;
        qint64 dataFree;
        QString text;
    } const cases[] = {
        {"no room to unpack",
         {},
         (3 << 20) - 1,
         plenty,
         QStringLiteral(
             "\rNu este loc pe disc pentru restaurare!\nSunt necesari 3 MB, liberi doar 2 MB.")},
        {"no room in the data folder",
         {},
         plenty,
         1 << 20,
         QStringLiteral(
             "\rNu este loc pe disc pentru restaurare!\nSunt necesari 3 MB, liberi doar 1 MB.")},
        {"over the limit of this machine", QStringLiteral("2"), plenty, plenty,
         QStringLiteral(
             "\rSalvarea depaseste limita de 2 MB a unei restaurari!\nNu o pot desface.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store::Settings(program.env)
            .WriteMachineSetting(QLatin1String(safety::Backup::RestoreLimitKey), c.limitMb);
        // The query is asked per folder, so the place of unpacking and the data folder can be
        // short of space separately. The lambda refers to c of the current round, so it has to be
        // replaced before a restore is run after the loop, as is done below.
        backup.setFreeSpaceQuery([&](const QString& folder) {
            return folder == program.env.dataFolder ? c.dataFree : c.tempFree;
        });
        ui.messages.clear();
        EXPECT_FALSE(backup.RestoreFromSaveFile(save));
        EXPECT_EQ(folderContents(program.env.dataFolder), data);
        EXPECT_EQ(folderContents(dataBak()), bak);
        EXPECT_TRUE(QDir(program.env.tempFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Restaurare date"));
        EXPECT_EQ(ui.messages[0].text, c.text);
        EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
        EXPECT_EQ(ui.progressDepth, 0);
    }
    // The same save restores where it fits; a limit that is not a number is the default.
    store::Settings(program.env)
        .WriteMachineSetting(QLatin1String(safety::Backup::RestoreLimitKey),
                             QStringLiteral("mult"));
    // Exactly the 3145728 bytes needed, so with the first case the boundary is fixed to the byte:
    // equal is enough, one less is not.
    backup.setFreeSpaceQuery([](const QString&) { return qint64{3} << 20; });
    EXPECT_TRUE(backup.RestoreFromSaveFile(save));

    // Opening a save file to work inside it is bounded the same way.
    const QString work = program.path(QStringLiteral("DIR0/Data"));
    QDir().mkpath(work);
    backup.setFreeSpaceQuery([](const QString&) { return qint64{1} << 20; });
    // The successful restore above left its own message, which would spoil the count below.
    ui.messages.clear();
    backup.OpenSaveFileInto(save, work);
    // 1 MB is free for 3 MB of data, so nothing may be unpacked, not even the 1 MB file that would
    // fit by itself.
    EXPECT_TRUE(folderContents(work).isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Incarcare date"));
}

} // namespace
