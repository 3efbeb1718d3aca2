#include "app/mainwindowcontroller.h"

#include "store/changelog.h"

#include <QDir>
#include <QFile>

namespace app {

using namespace platform;

const QStringList& MainWindowController::reportItems() {
    static const QStringList items = {
        QStringLiteral("RaportCurteadeConturi1"),
        QStringLiteral("Listediverse1"),
        QStringLiteral("ListaSup"),
        QStringLiteral("ListedupaArendasArendator1"),
        QStringLiteral("BorderouContracteTarlale1"),
        QStringLiteral("BorderouContracteBlocurifizice1"),
        QStringLiteral("Centralizatorpearendatori1"),
        QStringLiteral("BorderouPlati1"),
        QStringLiteral("BorderouPlatipeproduse1"),
        QStringLiteral("Centralizatorplati1"),
        QStringLiteral("APIARapoarte1"),
        QStringLiteral("StatisticaRaport1"),
        QStringLiteral("Declaratia1121"),
    };
    return items;
}

const QStringList& MainWindowController::utilityItems() {
    static const QStringList items = {
        QStringLiteral("SaveB"),
        QStringLiteral("Verificarebaza1"),
        QStringLiteral("MutaDenAct"),
        QStringLiteral("Condicadesugestii1"),
        QStringLiteral("Istoricmodificaridate1"),
        RepairTablesItem,
    };
    return items;
}

MainWindowController::MainWindowController(store::Environment& env,
                                           const store::AdminSettings& admin, Interaction& ui,
                                           AccessControl& access)
    : m_env(env)
    , m_admin(admin)
    , m_ui(ui)
    , m_access(access) {}

void MainWindowController::setMenuAction(const QString& item, std::function<void()> action) {
    if (action)
        m_actions.insert(item, std::move(action));
    else
        m_actions.remove(item);
    Q_EMIT stateChanged();
}

bool MainWindowController::contractsVisible() const {
    return m_env.adminUnlocked && !m_dataReplaced;
}
bool MainWindowController::reportsVisible() const {
    return m_env.adminUnlocked;
}
bool MainWindowController::utilitiesVisible() const {
    return m_env.adminUnlocked;
}
bool MainWindowController::administrationVisible() const {
    return !m_env.adminUnlocked || !m_env.readOnly;
}
bool MainWindowController::administrationUnlockedPicture() const {
    return m_env.adminUnlocked;
}

bool MainWindowController::menuItemEnabled(const QString& item) const {
    if (item == SaveItem)
        return !m_env.readOnly && bool(onBackupWindow);
    if (item == QLatin1String("Verificarebaza1"))
        return m_actions.contains(CheckSurfaceItem);
    if (item == RepairTablesItem)
        return !m_env.readOnly && m_actions.contains(item);
    return m_actions.contains(item);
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
    if (item == SaveItem) {
        if (onBackupWindow()) {
            // The data were replaced: nothing of this run may be saved over them.
            m_dataReplaced = true;
            Q_EMIT stateChanged();
            Q_EMIT closeRequested();
        }
        return;
    }
    const auto found =
        m_actions.constFind(item == QLatin1String("Verificarebaza1") ? CheckSurfaceItem : item);
    if (found != m_actions.constEnd())
        found.value()();
}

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
    for (const QString& name : helpFiles) {
        const QString path = program.filePath(name);
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

} // namespace app
