// Fields that take capitals while typing, and their neighbours that keep what is typed, in the
// suggestion window and the remote backup window.
#include "platform/scriptedinteraction.h"
#include "remote/remotekit.h"
#include "ui/app/tsugestii.h"
#include "ui/safety/tnetf.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace remotetest;

TEST(Capitals, typedLettersBecomeCapitalsOnlyWhereTheFieldAsks) {
    ProgramFolder folder;
    store::Settings settings(folder.env);
    store::AdminSettings admin;
    platform::ScriptedInteraction ui;
    app::SuggestionSender sender(settings, admin, ui, safety::RemoteSettings());
    ui::TSugestii suggestions(sender);
    TNetF remote(folder.env, settings, admin, ui, safety::RemoteSettings{});
    const struct {
        QWidget* window;
        const char* field;
        const char* shown; // after typing "ab 1c" at the end of the field
    } cases[] = {
        {&suggestions, "comuna", "AB 1C"}, {&suggestions, "telefon_fax", "AB 1C"},
        {&suggestions, "nume", "ab 1c"},   {&suggestions, "mail", "ab 1c"},
        {&remote, "Pass", "AB 1C"},        {&remote, "Email", "ab 1c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto* edit = c.window->findChild<QLineEdit*>(QLatin1String(c.field));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("ab 1c"));
        EXPECT_EQ(edit->text(), QLatin1String(c.shown));
        EXPECT_EQ(edit->cursorPosition(), 5); // the cursor stays where the typing left it
    }
}
