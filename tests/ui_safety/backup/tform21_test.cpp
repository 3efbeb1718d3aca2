// The backup window: caption, buttons and their states, Escape, and a restore driven through the
// buttons ending the window with the restore reported.
#include "testkit/render.h"
#include "ui/safety/tform21.h"

#include "safety/savefile.h"
#include "safetyfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace safetytest;

namespace {

// Each test gets a fresh program folder and a fresh scripted ui, while the QApplication is shared
// by all of them. The window is a local of the test, so it is gone before the members it refers
// to.
class TForm21Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps referring to argc and argv for its whole life, so they are static.
        // The instance is created only if none exists yet, because a process may hold just one,
        // and it is left alive for later tests.
        static int argc = 1;
        static char name[] = "safety_window_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    QPushButton* button(TForm21& window, const char* name) {
        return window.findChild<QPushButton*>(QLatin1String(name));
    }

    ProgramFolder program{SaveLayout};
    platform::ScriptedInteraction ui;
};

TEST_F(TForm21Test, showsItsCaptionAndThreeButtons) {
    TForm21 window(program.env, ui);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Copie - inlocuieste baza de date"));
    // ServBut is expected to be disabled here, where no onRemoteBackup handler has been set.
    const struct {
        const char* name;
        const char* text;
        bool enabled;
    } expected[] = {{"SaveBut", "Salveaza o copie a datelor", true},
                    {"LoadBut", "Incarca o salvare anterioara", true},
                    {"ServBut", "Copie / Recupereaza date la Distanta", false}};
    for (const auto& e : expected) {
        QPushButton* b = button(window, e.name);
        ASSERT_NE(b, nullptr) << e.name;
        EXPECT_EQ(b->text(), QLatin1String(e.text));
        EXPECT_EQ(b->isEnabled(), e.enabled) << e.name;
    }
    testkit::render(window, QStringLiteral("tform21"));
}

TEST_F(TForm21Test, escapeClosesWithoutARestore) {
    TForm21 window(program.env, ui);
    // ShowBackupWindow blocks in its own event loop, so the key press is queued beforehand and
    // delivered from inside it. With the window as context, the timer is dropped if the window is
    // destroyed first.
    QTimer::singleShot(50, &window, [&window] { QTest::keyClick(&window, Qt::Key_Escape); });
    EXPECT_FALSE(window.ShowBackupWindow());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(TForm21Test, insideASaveFile_loadButIsDisabled) {
    // Set before the window is built, so that the window finds the program already working in a
    // save file.
    program.env.saveFile = program.path(QStringLiteral("lucru.tgs"));
    TForm21 window(program.env, ui);
    QTimer::singleShot(50, &window, [&] {
        EXPECT_FALSE(button(window, "LoadBut")->isEnabled());
        // Ends the blocking call; without it the test would wait forever.
        window.reject();
    });
    EXPECT_FALSE(window.ShowBackupWindow());
}

TEST_F(TForm21Test, restoreThroughLoadBut_endsTheWindowAndReportsIt) {
    const QString folder = program.path(QStringLiteral("other"));
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/Contract.DBF"), "restored table");
    const QString save = program.path(QStringLiteral("other.tgs"));
    safety::PackSaveFile(folder, save);
    // The scripted file picker answers from this queue, so the packed save has to be in it before
    // the button is clicked.
    ui.pickedFiles.enqueue(save);

    TForm21 window(program.env, ui);
    QTimer::singleShot(50, &window, [&] { button(window, "LoadBut")->click(); });
    EXPECT_TRUE(window.ShowBackupWindow());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(readFile(program.data(QStringLiteral("Contract.DBF"))), "restored table");
    // An assertion that stops the test, because the next check reads the second message by index.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(
        ui.messages[1].text,
        QStringLiteral("Restaurare incheiata cu succes !\nVa rog sa porniti programul din nou !"));
}

} // namespace
