/*
 * Opens the suggestion window for a known commune, sends a name that must be refused and then
 * cancels. The steps run from a timer inside the blocking Execute call, and the scripted ui
 * records the hints and messages, which are checked after the window has closed.
 */
#include "platform/scriptedinteraction.h"
#include "remote/remotekit.h"
#include "testkit/render.h"
#include "ui/app/tsugestii.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace remotetest;

TEST(TSugestii, opensWithTheUnitAndPointsAtTheFieldThatFailed) {
    ProgramFolder folder;
    store::Settings settings(folder.env);
    store::AdminSettings admin;
    admin.commune = QStringLiteral("RACHITENI");
    platform::ScriptedInteraction ui;
    app::SuggestionSender sender(settings, admin, ui, safety::RemoteSettings());
    ui::TSugestii window(sender);
    QString locality;
    QTimer::singleShot(0, &window, [&] {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Trimitere sugestie"));
        locality = window.findChild<QLineEdit*>(QStringLiteral("comuna"))->text();
        // The sole entry meant to fail; the suggestion text is filled in so that the hint can be
        // tied to this field.
        window.findChild<QLineEdit*>(QStringLiteral("nume"))->setText(QStringLiteral(" Al "));
        window.findChild<QPlainTextEdit*>(QStringLiteral("produs"))
            ->setPlainText(QStringLiteral("o sugestie"));
        window.findChild<QPushButton*>(QStringLiteral("TrimiteB"))->click();
        testkit::render(window, QStringLiteral("tsugestii"));
        // Closes the window, since the refused send leaves it open and Execute would not return.
        window.findChild<QPushButton*>(QStringLiteral("RenuntB"))->click();
    });
    window.Execute();
    EXPECT_EQ(locality, QStringLiteral("RACHITENI / ALBA"));
    ASSERT_EQ(ui.hints.size(), 1);
    EXPECT_EQ(ui.hints[0].text, QStringLiteral("Nume incorect!"));
    EXPECT_EQ(ui.hints[0].controlName, QStringLiteral("nume"));
    EXPECT_TRUE(ui.messages.isEmpty()) << "closing without a send reports nothing";
}
