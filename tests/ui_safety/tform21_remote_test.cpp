#include "platform/scriptedinteraction.h"
#include "remote/remotekit.h"
#include "ui/safety/tform21.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace remotetest;

// The backup window's remote button opens the remote window with nothing to send, once the
// backup window has closed; a restore done there ends the program like a local one.
TEST(TForm21Remote, theRemoteButtonOpensTheRemoteWindowAfterClosing) {
    ProgramFolder folder;
    platform::ScriptedInteraction ui;
    TForm21 window(folder.env, ui);
    for (bool restoredThere : {false, true}) {
        QStringList opened;
        bool visibleWhenOpened = true;
        window.onRemoteBackup = [&](const QString& file) {
            opened << file;
            visibleWhenOpened = window.isVisible();
            return restoredThere;
        };
        bool enabled = false;
        QTimer::singleShot(0, &window, [&] {
            auto* serv = window.findChild<QPushButton*>(QStringLiteral("ServBut"));
            enabled = serv->isEnabled();
            serv->click();
        });
        EXPECT_EQ(window.ShowBackupWindow(), restoredThere);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(opened, QStringList{QString()});
        EXPECT_FALSE(visibleWhenOpened);
    }
}
