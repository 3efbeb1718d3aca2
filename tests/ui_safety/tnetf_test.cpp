/*
 * Runs a whole login through the remote backup window against a local fake service that answers
 * with a prepared reply. The steps are queued on a timer and run inside the blocking
 * ShowRemoteBackupWindow call, where they fill the fields, click, wait for the exchange and close
 * the window. The visible panels are noted as a short code before and after the login, and both
 * codes are compared once the window has returned.
 */
#include "platform/scriptedinteraction.h"
#include "remote/remotekit.h"
#include "testkit/render.h"
#include "ui/safety/tnetf.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

using namespace remotetest;

namespace {

// Gives one digit per panel in the order of the list, 1 for shown, so 00110 means that Panel4 and
// Panel5 are visible. isVisibleTo reports whether a panel would show along with the window,
// leaving the window's own state out of it.
QString shownPanels(const TNetF& w) {
    QString code;
    for (const char* name : {"Panel2", "Panel1", "Panel4", "Panel5", "Panel6"})
        code += w.findChild<QFrame*>(QLatin1String(name))->isVisibleTo(&w) ? QLatin1Char('1')
                                                                           : QLatin1Char('0');
    return code;
}

} // namespace

TEST(TNetF, logsInThroughItsFieldsAndShowsTheAccountPanels) {
    FakeService service;
    service.response =
        "/PASS OK\r\n/CODCONF DA\r\n/DATAIN 01.02.2026\r\n/DATAEXP 01.02.2027\r\n/END\r\n";
    ProgramFolder folder;
    store::Settings settings(folder.env);
    store::AdminSettings admin;
    platform::ScriptedInteraction ui;
    TNetF window(folder.env, settings, admin, ui, loopbackSettings(service.port()));
    QString opened, after;
    QTimer::singleShot(0, &window, [&] {
        opened = shownPanels(window);
        testkit::render(window, QStringLiteral("tnetf_opened"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Copie / Recupereaza date la Distanta"));
        EXPECT_FALSE(
            window.findChild<QPushButton*>(QStringLiteral("SendPassB"))->isVisibleTo(&window));
        window.findChild<QLineEdit*>(QStringLiteral("Email"))
            ->setText(QStringLiteral("ana@primarie.ro"));
        window.findChild<QLineEdit*>(QStringLiteral("Pass"))->setText(QStringLiteral("PAROLA1"));
        // The masking character comes from the style, so it is asked of the style in use for this
        // very field.
        auto* pass = window.findChild<QLineEdit*>(QStringLiteral("Pass"));
        EXPECT_EQ(pass->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pass),
                  int('X'));
        window.findChild<QPushButton*>(QStringLiteral("LoginB"))->click();
        // The click only starts the exchange. The panels and labels must not be read until the
        // controller reports that it has ended.
        runUntil([&] { return !window.controller().exchangeRunning(); });
        after = shownPanels(window);
        testkit::render(window, QStringLiteral("tnetf_logged_in"));
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("EmailL"))->text(),
                  QStringLiteral("ana@primarie.ro"));
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("DataExpL"))->text(),
                  QStringLiteral("01.02.2027"));
        window.reject();
    });
    EXPECT_FALSE(window.ShowRemoteBackupWindow({}));
    EXPECT_EQ(opened, QStringLiteral("10000"));
    EXPECT_EQ(after, QStringLiteral("00110"));
}
