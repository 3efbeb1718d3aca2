// The automatic save when the program closes: names of the day, the save back into the save file
// being worked in, and the failure message.
#include "safety/automaticsave.h"

#include "platform/scriptedinteraction.h"
#include "safety/savefile.h"
#include "safetyfixture.h"

using namespace safetytest;
using safety::AutomaticSave;

namespace {

// Runs the automatic save on a program folder with one table and checks the result, the messages
// and the files. `save` is built from `program.env` and `ui`, so both are declared before it. It
// works with the environment as it stands when `run` is called: tests set `saveFile` after
// construction and the save follows it.
class AutomaticSaveTest : public ::testing::Test {
protected:
    AutomaticSaveTest() { writeFile(program.data(QStringLiteral("Contract.DBF")), tinyTable()); }
    ProgramFolder program;
    platform::ScriptedInteraction ui;
    AutomaticSave save{program.env, ui};
    // A fixed day, so that the file names can be written out: 7 March 2026 gives 07032026.
    const QDate day{2026, 3, 7};
};

TEST_F(AutomaticSaveTest, twoSavesOnOneDay_areNumbered0And1) {
    const QString folder = program.path(QStringLiteral("Salvari_Terragest"));
    // The answers are queued before the saves, one for each question about the server. The first
    // save gets Nu and the second Da, which is what `sendToServer` must report.
    answer(ui, {platform::Answer::Nu, platform::Answer::Da});
    const auto first = save.run(folder, day);
    const auto second = save.run(folder, day);
    EXPECT_TRUE(first.saved);
    EXPECT_TRUE(second.saved);
    // The name is day, month and year, then a number that starts at 0 and goes up while the name
    // is taken. The second save of the day so leaves the first alone.
    EXPECT_EQ(first.destination, folder + QStringLiteral("/07032026_0.tgs"));
    EXPECT_EQ(second.destination, folder + QStringLiteral("/07032026_1.tgs"));
    EXPECT_FALSE(first.sendToServer);
    EXPECT_TRUE(second.sendToServer);
    EXPECT_FALSE(safety::ListSaveFile(first.destination).failed);
    // The data didn't change between the two saves, so the files are equal byte for byte.
    EXPECT_EQ(readFile(first.destination), readFile(second.destination));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Copie la Distanta"));
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("\nDoriti sa transmiteti salvarea si pe Server?"));
    // The temporary save file must not stay in the program folder once the save has its final
    // name.
    EXPECT_FALSE(QFileInfo::exists(program.env.programFolder + QStringLiteral("/TmpSv0.sav")));
}

// With `saveFile` set, the destination is that file and the backup folder doesn't matter, which is
// why "-" works here and fails in the next test.
TEST_F(AutomaticSaveTest, insideASaveFile_savesBackIntoIt) {
    program.env.saveFile = program.path(QStringLiteral("lucru.tgs"));
    writeFile(program.env.saveFile, "the save as opened");
    const auto result = save.run(QStringLiteral("-"), day);
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.destination, program.env.saveFile);
    // The old content was plain text and not a save file. That it can be listed now proves it was
    // replaced.
    const auto listed = safety::ListSaveFile(program.env.saveFile);
    ASSERT_FALSE(listed.failed);
    ASSERT_EQ(listed.entries.size(), 1);
    EXPECT_EQ(listed.entries[0].name, QStringLiteral("Contract.DBF"));

    // Called last, since it removes the whole program folder, which in this mode is only the place
    // where the save file was unpacked.
    EXPECT_TRUE(save.removeSaveWorkFolder());
    EXPECT_FALSE(QFileInfo::exists(program.env.programFolder));
}

TEST_F(AutomaticSaveTest, withoutBackupFolder_savesNothing) {
    // "-" stands for no folder, with or without spaces around it, and so does an empty text.
    for (const QString& folder : {QStringLiteral("-"), QString(), QStringLiteral(" - ")}) {
        ui.messages.clear();
        const auto result = save.run(folder, day);
        EXPECT_FALSE(result.saved);
        // Just the error message: the question about the server isn't asked when nothing was
        // saved.
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("\nEroare la salvare!"));
    }
    // Taken as a relative path, "-" would have become a folder in the current directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("-")));
}

TEST_F(AutomaticSaveTest, failedSave_keepsTheOpenedSaveFileAndSaysSo) {
    program.env.saveFile = program.path(QStringLiteral("lucru.tgs"));
    writeFile(program.env.saveFile, "the save as opened");
    // Without its only table the data folder is empty, and a save with nothing in it fails.
    QFile::remove(program.data(QStringLiteral("Contract.DBF")));
    const auto result = save.run(QString(), day);
    EXPECT_FALSE(result.saved);
    // The opened save file must survive a failed save byte for byte, so it can't be overwritten
    // until the new one is complete.
    EXPECT_EQ(readFile(program.env.saveFile), "the save as opened");
    // Other messages may come before it, so only the last one is compared.
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.last().heading, QStringLiteral("Salvare automata"));
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("\nEroare la salvare!"));
    EXPECT_EQ(ui.messages.last().kind, platform::MessageKind::Error);
}

} // namespace
