/*
 * Decides what the main window offers and carries out its commands, working from the access flags
 * in the shared environment, the menu table and the hooks. Visibility and enabling are computed
 * afresh on each query, so stateChanged tells the window to ask again. Commands repeat the same
 * checks before they act. On closing, prepareClose asks the questions and records the answer in
 * m_saveRequested, and closed acts on it later, so the two must run in that order.
 */
#include "app/mainwindowcontroller.h"

#include "store/changelog.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace app {

using namespace platform;

// The four objects are held by reference, so they must outlive the controller, and later changes
// to the flags or settings are seen without telling it.
MainWindowController::MainWindowController(store::Environment& env,
                                           const store::AdminSettings& admin, Interaction& ui,
                                           AccessControl& access)
    : m_env(env)
    , m_admin(admin)
    , m_ui(ui)
    , m_access(access) {}

// Differs from reportsVisible once a restore has replaced the data: contracts then stay hidden for
// the rest of the run, which also silences both questions in prepareClose.
bool MainWindowController::contractsVisible() const {
    return m_env.adminUnlocked && !m_dataReplaced;
}
bool MainWindowController::reportsVisible() const {
    return m_env.adminUnlocked;
}
bool MainWindowController::utilitiesVisible() const {
    return m_env.adminUnlocked;
}
// Hidden in one case only, unlocked and read-only together; while locked, the button must stay so
// that the user can unlock.
bool MainWindowController::administrationVisible() const {
    return !m_env.adminUnlocked || !m_env.readOnly;
}
bool MainWindowController::administrationUnlockedPicture() const {
    return m_env.adminUnlocked;
}

bool MainWindowController::menuItemEnabled(const QString& item) const {
    const MenuEntry* entry = FindMenuEntry(item);
    if (!entry)
        return false;
    switch (entry->kind) {
    case MenuEntry::Kind::SaveWindow:
        return !m_env.readOnly && bool(onBackupWindow);
    // The submenu has no hook of its own. It is enabled as soon as one DataCheck row has a filled
    // hook, and this test needs each DataCheck row to name a hook field.
    case MenuEntry::Kind::Submenu: {
        const auto inside = MainMenu();
        return std::any_of(inside.begin(), inside.end(), [this](const MenuEntry& e) {
            return e.menu == MenuEntry::Menu::DataCheck && bool(menu.*e.hook);
        });
    }
    case MenuEntry::Kind::Hook:
        return bool(menu.*entry->hook);
    }
    return false;
}

void MainWindowController::administrationClicked() {
    switch (m_access.administrationStep()) {
    case AccessControl::Step::OpenAdministration:
        if (onAdministration)
            onAdministration();
        break;
    case AccessControl::Step::UnlockedFull:
    case AccessControl::Step::UnlockedReadOnly:
        Q_EMIT stateChanged();
        break;
    case AccessControl::Step::NothingToDo:
    case AccessControl::Step::Cancelled:
    case AccessControl::Step::WrongPassword:
        break;
    }
}

void MainWindowController::contracteClicked() {
    if (!contractsVisible())
        return;
    // An empty or blank commune name only brings a warning: whatever the answer, the contracts
    // register opens afterwards.
    if (m_admin.commune.trimmed().isEmpty()) {
        const bool now =
            askYesNo(m_ui, QStringLiteral("Atentionare"),
                     QStringLiteral("Nu ati completat denumirea primariei la ") +
                         AdministrationCaption + QStringLiteral("!\nDoriti sa o completati acum?"),
                     MessageKind::Warning);
        if (now && !m_env.readOnly && onAdministration)
            onAdministration();
    }
    if (onContracte)
        onContracte();
}

void MainWindowController::menuItemTriggered(const QString& item) {
    if (!menuItemEnabled(item))
        return;
    // The lookup cannot give null here, because menuItemEnabled has already refused unknown names;
    // it has also checked that the hook called below is filled.
    const MenuEntry& entry = *FindMenuEntry(item);
    if (entry.kind == MenuEntry::Kind::SaveWindow) {
        if (onBackupWindow()) {
            // The data were replaced: nothing of this run may be saved over them.
            m_dataReplaced = true;
            // The flag is set before both signals, so a window that refreshes or closes in
            // response already finds contractsVisible false.
            Q_EMIT stateChanged();
            Q_EMIT closeRequested();
        }
        return;
    }
    if (entry.kind == MenuEntry::Kind::Hook)
        (menu.*entry.hook)();
}

// Only translates the key; the caller carries out the action. F1 gives None while the contracts
// button is hidden.
MainWindowController::Key MainWindowController::keyAction(int qtKey) const {
    switch (qtKey) {
    case Qt::Key_Escape:
    case Qt::Key_F12:
        return Key::Close;
    case Qt::Key_F1:
        return contractsVisible() ? Key::Contracte : Key::None;
    case Qt::Key_F2:
        return reportsVisible() ? Key::Rapoarte : Key::None;
    default:
        return Key::None;
    }
}

void MainWindowController::opened() {
    m_saveRequested = false;
    if (onLogEntry)
        onLogEntry(QLatin1String(store::logtext::Start));
}

void MainWindowController::closed() {
    // The end entry is logged before the automatic save starts.
    if (onLogEntry)
        onLogEntry(QLatin1String(store::logtext::End));
    if (m_saveRequested && onAutomaticSave)
        onAutomaticSave();
}

void MainWindowController::prepareClose() {
    m_saveRequested = false;
    if (!m_env.saveFile.isEmpty() && contractsVisible()) {
        m_saveRequested = platform::askYesNo(m_ui, QStringLiteral("Salvare modificari"),
                                             QStringLiteral("Doriti sa salvati modificarile ?"));
    }
    // A "no" to the first question can still lead to this one: with a save file open, local data
    // and automatic saving enabled, the user is asked twice. A "yes" to either sets the same flag.
    if (!m_saveRequested && contractsVisible() && !m_env.networkMode() &&
        m_admin.automaticSaveEnabled()) {
        m_saveRequested =
            platform::askYesNo(m_ui, QStringLiteral("Salvare Automata"),
                               QStringLiteral("Doriti sa facem o copie la datele de azi?"));
    }
    const QDir program(m_env.programFolder);
    QStringList helpFiles = {QStringLiteral("Manual.pdf")};
    for (int n = 1; n <= 7; ++n)
        helpFiles.append(QStringLiteral("Pop%1.pdf").arg(n));
    // The names are Manual.pdf and Pop1.pdf to Pop7.pdf; those absent are skipped, and closing
    // goes on even if a removal fails.
    for (const QString& name : helpFiles) {
        const QString path = program.filePath(name);
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

} // namespace app
