#pragma once
// ProgramWindows: every window of the program and the logic behind them, created once and wired
// together: the main window's buttons and menus, the administration step, the administration
// window, the contracts register with its editors and documents, the surfaces list, the backup
// window, the remote backup window, the suggestion window and the change-log viewer. The start-up
// sequence calls in at its steps.

#include "app/accesscontrol.h"
#include "app/administration.h"
#include "app/mainwindowcontroller.h"
#include "contracts/contractdocument.h"
#include "platform/interaction.h"
#include "store/adminsettings.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QString>

#include <memory>

namespace ui {

class ProgramWindows {
public:
    ProgramWindows(store::Environment& env, platform::Interaction& ui);
    ~ProgramWindows();

    // Start-up step 12: the administration settings, and the first-run backup folder.
    void loadAdministration();
    // Start-up step 13: the shared data folder shown as the server path.
    void showServerPath(const QString& dataFolder);
    // Start-up step 24: the main window, modal; returns when it has closed (and after the
    // automatic save it asked for).
    void showMainWindow(const QString& caption, const QString& statusPanel);

    store::AdminSettings& admin() { return m_admin; }

private:
    struct Session;
    void buildSession();
    void wireAdministration(Session& s);
    void wireMainWindow(Session& s);
    void wireMenu(Session& s);
    void wireRegister(Session& s);
    void wirePayments(Session& s);
    contracts::DocumentServices documentServices();
    void addLogEntry(const QString& text);

    store::Environment& m_env;
    platform::Interaction& m_ui;
    store::Settings m_settings;
    store::AdminSettings m_admin;
    app::Administration m_administration;
    app::AccessControl m_access;
    app::MainWindowController m_mainController;
    std::unique_ptr<Session> m_session;
};

} // namespace ui
