// The automatic save when the program closes: names of the day, the save back into the save file
// being worked in, and the failure message.
#include "safety/automaticsave.h"

#include "platform/scriptedinteraction.h"
#include "safety/savefile.h"
#include "safetyfixture.h"

using namespace safetytest;
using safety::AutomaticSave;

namespace {

// The fixture holds a program folder with a single small table, which is enough for a save to
// succeed; the tests of failure remove it again. Some tests set program.env.saveFile after save
// has been built and expect it to take effect, so AutomaticSave must look at the environment when
// it runs, not when it is constructed.
class AutomaticSaveTest : public ::testing::Test {
protected:
    AutomaticSaveTest() { writeFile(program.data(QStringLiteral("Contract.DBF")), tinyTable()); }
    // The order of the members matters: save is built from program.env and ui, so both must be
    // declared before it.
    ProgramFolder program{SaveLayout};
    platform::ScriptedInteraction ui;
    AutomaticSave save{program.env, ui};
    // The file names start with day, month and year, here 07032026. Day and month differ, so
    // swapping them would show.
    const QDate day{2026, 3, 7};
};

TEST_F(AutomaticSaveTest, twoSavesOnOneDay_areNumbered0And1) {
    const QString folder = program.path(QStringLiteral("Salvari_Terragest"));
    // One answer is used up by each run: Nu for the first save and Da for the second. The run
    // itself sends nothing; it reports the wish in sendToServer.
    answer(ui, {platform::Answer::Nu, platform::Answer::Da});
    const auto first = save.run(folder, day);
    const auto second = save.run(folder, day);
    EXPECT_TRUE(first.saved);
    EXPECT_TRUE(second.saved);
    EXPECT_EQ(first.destination, folder + QStringLiteral("/07032026_0.tgs"));
    EXPECT_EQ(second.destination, folder + QStringLiteral("/07032026_1.tgs"));
    EXPECT_FALSE(first.sendToServer);
    EXPECT_TRUE(second.sendToServer);
    EXPECT_FALSE(safety::ListSaveFile(first.destination).failed);
    // Two saves of unchanged data are equal byte for byte, so neither the number in the name nor
    // the moment of saving gets into the content.
    EXPECT_EQ(readFile(first.destination), readFile(second.destination));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Copie la Distanta"));
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("\nDoriti sa transmiteti salvarea si pe Server?"));
    EXPECT_FALSE(QFileInfo::exists(program.env.programFolder + QStringLiteral("/TmpSv0.sav")));
}

// With a save file open, the backup folder plays no part: even "-", which stands for no folder in
// the test below, does not stop the save. The old text is not a valid save file, so a listing that
// succeeds shows that the file was rewritten.
TEST_F(AutomaticSaveTest, insideASaveFile_savesBackIntoIt) {
    program.env.saveFile = program.path(QStringLiteral("lucru.tgs"));
    writeFile(program.env.saveFile, "the save as opened");
    const auto result = save.run(QStringLiteral("-"), day);
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.destination, program.env.saveFile);
    const auto listed = safety::ListSaveFile(program.env.saveFile);
    ASSERT_FALSE(listed.failed);
    ASSERT_EQ(listed.entries.size(), 1);
    EXPECT_EQ(listed.entries[0].name, QStringLiteral("Contract.DBF"));

    // The program folder of an opened save file is only a working copy, so it is removed as a
    // whole once the data is back in the save file.
    EXPECT_TRUE(save.removeSaveWorkFolder());
    EXPECT_FALSE(QFileInfo::exists(program.env.programFolder));
}

// A dash, with or without spaces around it, and an empty setting all mean that no backup folder is
// chosen. The save then fails with one message.
TEST_F(AutomaticSaveTest, withoutBackupFolder_savesNothing) {
    for (const QString& folder : {QStringLiteral("-"), QString(), QStringLiteral(" - ")}) {
        ui.messages.clear();
        const auto result = save.run(folder, day);
        EXPECT_FALSE(result.saved);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("\nEroare la salvare!"));
    }
    // A dash taken as a relative path would have left a file or folder of that name in the current
    // directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("-")));
}

TEST_F(AutomaticSaveTest, failedSave_keepsTheOpenedSaveFileAndSaysSo) {
    program.env.saveFile = program.path(QStringLiteral("lucru.tgs"));
    writeFile(program.env.saveFile, "the save as opened");
    // With its one table gone the data folder has nothing to save, so the save fails and the
    // earlier content of the save file must survive.
    QFile::remove(program.data(QStringLiteral("Contract.DBF")));
    const auto result = save.run(QString(), day);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(readFile(program.env.saveFile), "the save as opened");
    // Other messages may come before it, so the test looks at the last one.
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.last().heading, QStringLiteral("Salvare automata"));
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("\nEroare la salvare!"));
    EXPECT_EQ(ui.messages.last().kind, platform::MessageKind::Error);
}

TEST_F(AutomaticSaveTest, runAndSend_sendsOnlyWhatTheUserAskedForThenCleansTheWorkFolder) {
    struct Case {
        const char* name;
        bool insideSaveFile;
        platform::Answer answer;
        bool sent;
    };
    const Case cases[] = {
        {"backup folder, Da", false, platform::Answer::Da, true},
        {"backup folder, Nu", false, platform::Answer::Nu, false},
        {"save file, Da", true, platform::Answer::Da, true},
        {"save file, Nu", true, platform::Answer::Nu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a program folder of its own, because a case inside a save file ends with
        // that folder deleted.
        ProgramFolder work{SaveLayout};
        writeFile(work.data(QStringLiteral("Contract.DBF")), tinyTable());
        if (c.insideSaveFile) {
            work.env.saveFile = work.path(QStringLiteral("lucru.tgs"));
            writeFile(work.env.saveFile, "the save as opened");
        }
        platform::ScriptedInteraction answers;
        answer(answers, {c.answer});
        QStringList sent;
        AutomaticSave(work.env, answers)
            .runAndSend(work.path(QStringLiteral("Salvari_Terragest")),
                        [&](const QString& file) { sent.append(file); });
        ASSERT_EQ(sent.size(), c.sent ? 1 : 0);
        if (c.sent) {
            // The file is listed after runAndSend has returned, so it must outlive the cleaning of
            // the work folder.
            EXPECT_FALSE(safety::ListSaveFile(sent[0]).failed);
        }
        // The folder goes only when the work was done inside a save file; otherwise it is the real
        // program folder and has to stay.
        EXPECT_EQ(QFileInfo::exists(work.env.programFolder), !c.insideSaveFile);
    }
}

// The callback must not run after a failed save, or the old save file would be sent as if it were
// the new one.
TEST_F(AutomaticSaveTest, runAndSend_aFailedSaveSendsNothing) {
    QFile::remove(program.data(QStringLiteral("Contract.DBF")));
    program.env.saveFile = program.path(QStringLiteral("lucru.tgs"));
    writeFile(program.env.saveFile, "the save as opened");
    bool sent = false;
    save.runAndSend(QString(), [&](const QString&) { sent = true; });
    EXPECT_FALSE(sent);
    EXPECT_EQ(readFile(program.env.saveFile), "the save as opened");
}

} // namespace
