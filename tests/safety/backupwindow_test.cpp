// The backup window's logic: where it refuses to save, replacing an earlier save, the messages of
// a save and of a restore, and the restore flag.
#include "safety/backupwindowcontroller.h"

#include "platform/scriptedinteraction.h"
#include "safety/savefile.h"
#include "safetyfixture.h"

using namespace safetytest;
using safety::BackupWindowController;

namespace {

// The controller is driven without a window: pickedFiles stands for the file dialog, the scripted
// answers for the buttons, and the two signals are recorded in closes and remote. Sender and
// receiver live in one thread, so the lambdas run during the call and a test can read both members
// right after SaveDate or LoadDate, without an event loop.
class BackupWindowTest : public ::testing::Test {
protected:
    BackupWindowTest() {
        writeFile(program.data(QStringLiteral("Contract.DBF")), tinyTable());
        writeFile(program.data(QStringLiteral("Contract.mdx")), "index");
        // The controller is also the context object of both connections, so they end with it and
        // cannot call into a fixture that is gone.
        QObject::connect(&controller, &BackupWindowController::closeRequested, &controller,
                         [this] { ++closes; });
        QObject::connect(&controller, &BackupWindowController::remoteBackupRequested, &controller,
                         [this](const QString& file) { remote << file; });
    }

    ProgramFolder program{SaveLayout};
    platform::ScriptedInteraction ui;
    BackupWindowController controller{program.env, ui};
    int closes = 0;
    QStringList remote;
};

// A save inside the data folder would become part of the data it saves. The folder is compared
// without regard to letter case, so DATA and data are refused even where the file system tells
// them apart, and the path is cleaned first, so /./ does not hide the folder.
TEST_F(BackupWindowTest, savingIntoTheDataFolder_isRefusedInAnyLetterCase) {
    const QString data = program.env.dataFolder;
    const QString upperData = program.env.programFolder + QStringLiteral("/DATA");
    const QString lowerData = program.env.programFolder + QStringLiteral("/data");
    for (const QString& chosen :
         {data + QStringLiteral("/copie.tgs"), upperData + QStringLiteral("/copie.tgs"),
          lowerData + QStringLiteral("/Copie"), data + QStringLiteral("/./x.tgs")}) {
        SCOPED_TRACE(chosen.toStdString());
        ui.messages.clear();
        ui.pickedFiles.enqueue(chosen);
        controller.SaveDate();
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Salvare date"));
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("\rNu puteti salva aici!"));
        EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
        EXPECT_EQ(ui.messages[0].buttons, platform::Button::Ok);
        EXPECT_EQ(closes, 0);
    }
    // Still the two files written by the fixture, so none of the refused names was created.
    EXPECT_EQ(QDir(data).entryList(QDir::Files).size(), 2);
}

// In network mode the data folder lies on the server, and the local data folder is a second place
// to keep clear of. The whole path is put in capitals, so the comparison must ignore letter case
// along all of it.
TEST_F(BackupWindowTest, savingIntoTheLocalDataFolderInNetworkMode_isRefused) {
    program.env.dataFolder = program.path(QStringLiteral("server"));
    QDir().mkpath(program.env.dataFolder);
    ui.pickedFiles.enqueue(program.env.localDataFolder.toUpper() + QStringLiteral("/c.tgs"));
    controller.SaveDate();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("\rNu puteti salva aici!"));
}

TEST_F(BackupWindowTest, save_writesTheFileThenOffersTheRemoteCopy) {
    const QString chosen = program.path(QStringLiteral("copie"));
    ui.pickedFiles.enqueue(chosen);
    // Ok closes the message about the finished save, and Da accepts the remote copy; the answers
    // are used in the order in which the messages appear.
    answer(ui, {platform::Answer::Ok, platform::Answer::Da});
    controller.SaveDate();
    // The name was picked without an extension, so .tgs is added. The listing below and the signal
    // for the remote copy must both use the completed name, since no file exists under the picked
    // one.
    const QString written = chosen + QStringLiteral(".tgs");
    const auto listed = safety::ListSaveFile(written);
    ASSERT_FALSE(listed.failed) << listed.problem.toStdString();
    ASSERT_EQ(listed.entries.size(), 1);
    EXPECT_EQ(listed.entries[0].name, QStringLiteral("Contract.DBF"));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Informatie"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("\rSalvare incheiata cu succes !"));
    EXPECT_EQ(ui.messages[1].heading, QStringLiteral("Copie la Distanta"));
    EXPECT_EQ(ui.messages[1].text,
              QStringLiteral("\rDoriti sa transmiteti salvarea si pe Server?"));
    EXPECT_EQ(ui.messages[1].kind, platform::MessageKind::Confirmation);
    EXPECT_EQ(remote, QStringList{written});
    EXPECT_EQ(closes, 1);
    // The temporary save file and the staging folder are gone; the data folder keeps its index.
    EXPECT_FALSE(QFileInfo::exists(program.env.programFolder + QStringLiteral("/SaveTmp0.tmp")));
    EXPECT_TRUE(QDir(program.env.tempFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFileInfo::exists(program.data(QStringLiteral("Contract.mdx"))));
}

// The folder nu-exista is missing, so the destination cannot be written. The message names the
// chosen path with the separators of the platform, and it is the only one: neither success nor a
// remote copy is offered.
TEST_F(BackupWindowTest, unwritablePlace_isSaidInTheProgramsWords) {
    const QString chosen = program.path(QStringLiteral("nu-exista/copie.tgs"));
    ui.pickedFiles.enqueue(chosen);
    controller.SaveDate();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("\rNu pot scrie salvarea in\n") + QDir::toNativeSeparators(chosen));
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_FALSE(QFileInfo::exists(chosen));
}

TEST_F(BackupWindowTest, overAnExistingSave_NuKeepsItAndDaReplacesIt) {
    const QString chosen = program.path(QStringLiteral("old.tgs"));
    // This text is no valid save file, so the listing at the end can succeed only if Da really
    // replaced it.
    writeFile(chosen, "earlier save");

    ui.pickedFiles.enqueue(chosen);
    // Nu ends the operation at the question: the file keeps its content, no further message
    // follows, and the window stays open.
    answer(ui, {platform::Answer::Nu});
    controller.SaveDate();
    EXPECT_EQ(readFile(chosen), "earlier save");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Atentionare"));
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("\rVreti sa inlocuiti salvarea ") + chosen + QStringLiteral("?"));
    EXPECT_EQ(ui.messages[0].buttons, platform::Button::Da | platform::Button::Nu);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(closes, 0);

    ui.messages.clear();
    ui.pickedFiles.enqueue(chosen);
    // Three answers for three messages: replace the file, confirm the finished save, decline the
    // remote copy. The last one explains why remote stays empty.
    answer(ui, {platform::Answer::Da, platform::Answer::Ok, platform::Answer::Nu});
    controller.SaveDate();
    EXPECT_FALSE(safety::ListSaveFile(chosen).failed);
    EXPECT_TRUE(remote.isEmpty());
}

// No file has been queued, so the picker returns as if the user had cancelled it. Neither saving
// nor loading may then close the window or set the restore flag.
TEST_F(BackupWindowTest, cancelledPicker_doesNothing) {
    controller.SaveDate();
    controller.LoadDate(); // answered Da by default, then the picker is cancelled
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(controller.restored());
}

TEST_F(BackupWindowTest, load_asksFirstAndSetsTheRestoreFlag) {
    const QString folder = program.path(QStringLiteral("other"));
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/Parcele.dbf"), "restored");
    const QString save = program.path(QStringLiteral("other.tgs"));
    safety::PackSaveFile(folder, save);

    answer(ui, {platform::Answer::Nu});
    // The warning comes before the picker, so after Nu this file is still in the queue; the second
    // LoadDate below takes it, which is why it is not queued again.
    ui.pickedFiles.enqueue(save);
    controller.LoadDate();
    EXPECT_FALSE(controller.restored());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Incarcare date"));
    EXPECT_EQ(
        ui.messages[0].text,
        QStringLiteral("Prin preluarea datelor dintr-o salvare anterioara,\rse sterg datele "
                       "curente si sunt inlocuite cu cele din salvare!\rContinuam operatiunea?"));
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Warning);

    answer(ui, {platform::Answer::Da, platform::Answer::Ok});
    controller.LoadDate();
    EXPECT_TRUE(controller.restored());
    // One close for two calls: the declined load left the window open, and the finished one closed
    // it.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(readFile(program.data(QStringLiteral("Parcele.dbf"))), "restored");
    // Showing the window again clears the flag, so a restore from an earlier visit is not reported
    // a second time.
    controller.shown();
    EXPECT_FALSE(controller.restored());
}

// The save file is set after the controller was built, so loadEnabled must ask the environment on
// each call. LoadDate checks for itself as well and returns without the warning, so it does not
// depend on the button being disabled.
TEST_F(BackupWindowTest, insideASaveFile_restoringIsNotOffered) {
    EXPECT_TRUE(controller.loadEnabled());
    program.env.saveFile = program.path(QStringLiteral("open.tgs"));
    EXPECT_FALSE(controller.loadEnabled());
    controller.LoadDate();
    EXPECT_TRUE(ui.messages.isEmpty());
}

// An extension that is already there is kept as typed, whether it is .TGS in capitals or a
// different one such as .zip. An empty name, as from a cancelled picker, stays empty and does not
// turn into a file called .tgs.
TEST(BackupWindowNames, completedName_addsTheExtensionOnlyWhenThereIsNone) {
    EXPECT_EQ(BackupWindowController::completedName(QStringLiteral("/a/copie")),
              QStringLiteral("/a/copie.tgs"));
    EXPECT_EQ(BackupWindowController::completedName(QStringLiteral("/a/copie.TGS")),
              QStringLiteral("/a/copie.TGS"));
    EXPECT_EQ(BackupWindowController::completedName(QStringLiteral("/a.b/copie.zip")),
              QStringLiteral("/a.b/copie.zip"));
    EXPECT_EQ(BackupWindowController::completedName(QString()), QString());
}

} // namespace
