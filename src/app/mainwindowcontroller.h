#pragma once
// MainWindowController: what the main window shows and does, without widgets. It holds which
// buttons are visible and which menu items are enabled (from the access flags of the
// environment), runs the commune check of "Contracte", the keys, and the questions of the
// closing algorithm. Other windows are reached through hooks the program wires in; the menus are
// the table of app/mainmenu.h, and an entry without a hook is disabled. It opens no window itself
// and never touches the tables directly (the change-log entries and the automatic save are hooks
// too).

#include "app/accesscontrol.h"
#include "app/mainmenu.h"
#include "platform/interaction.h"
#include "store/adminsettings.h"
#include "store/environment.h"

#include <QObject>
#include <QString>

#include <functional>

namespace app {

class MainWindowController : public QObject {
    Q_OBJECT
public:
    static inline const QString AdministrationCaption = QStringLiteral("Administrare");

    MainWindowController(store::Environment& env, const store::AdminSettings& admin,
                         platform::Interaction& ui, AccessControl& access);

    // Hooks to the other windows and services.
    std::function<void()> onContracte;      // the contracts register
    std::function<void()> onAdministration; // the administration window
    // The backup and restore window; returns true when it replaced the data.
    std::function<bool()> onBackupWindow;
    std::function<void(const QString&)> onLogEntry; // AddLogEntry
    std::function<void()> onAutomaticSave;          // after the window has closed, when asked
    // What the menu entries of kind Hook run; refresh the window after filling them.
    MenuHooks menu;

    // What the window shows.
    bool contractsVisible() const;
    bool reportsVisible() const;
    bool utilitiesVisible() const;
    bool administrationVisible() const;
    bool administrationUnlockedPicture() const;
    // By object name; an object name not in the menu table is never enabled.
    bool menuItemEnabled(const QString& item) const;

    // Commands.
    void administrationClicked();
    void contracteClicked();
    void menuItemTriggered(const QString& item);
    enum class Key { None, Close, Contracte, Rapoarte };
    // What a key press does: Esc and F12 close, F1 and F2 act only while their button shows.
    Key keyAction(int qtKey) const;

    // The window opens / has closed (Show of the start-up sequence).
    void opened();
    void closed();
    // Steps 1 to 3 of closing: the questions, then the help files are removed.
    void prepareClose();
    bool automaticSaveRequested() const { return m_saveRequested; }

Q_SIGNALS:
    void stateChanged();
    void closeRequested();

private:
    store::Environment& m_env;
    const store::AdminSettings& m_admin;
    platform::Interaction& m_ui;
    AccessControl& m_access;
    bool m_dataReplaced = false;
    bool m_saveRequested = false;
};

} // namespace app
