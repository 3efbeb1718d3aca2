#pragma once
// BackupWindowController: what the backup window does ("Salveaza o copie a datelor", "Incarca o
// salvare anterioara", "Copie / Recupereaza date la Distanta"), without widgets. The window asks it
// which buttons are enabled, calls it on a click and closes itself when asked to.

#include "platform/interaction.h"
#include "safety/backup.h"
#include "store/environment.h"

#include <QObject>
#include <QString>

namespace safety {

class BackupWindowController : public QObject {
    Q_OBJECT
public:
    BackupWindowController(const store::Environment& env, platform::Interaction& ui,
                           QObject* parent = nullptr);

    static QString caption() { return QStringLiteral("Copie - inlocuieste baza de date"); }
    // Picker titles and filters (Qt filter form).
    static QString saveDialogTitle() { return QStringLiteral("Unde salvam datele ?"); }
    static QString saveDialogFilter() { return QStringLiteral("Arhiva Terragest (*.tgs)"); }
    static QString openDialogTitle() {
        return QStringLiteral("Indicati salvarea precedenta Terragest");
    }
    static QString openDialogFilter() { return QStringLiteral("Salvare Terragest (*.tgs)"); }

    // Restoring is not offered while the program works inside a save file.
    bool loadEnabled() const { return m_env.saveFile.isEmpty(); }
    // The remote backup window is not part of this program yet.
    bool remoteEnabled() const { return false; }

    // Called when the window is shown: clears the restore flag.
    void shown() { m_restored = false; }
    // True once a restore completed while the window was shown.
    bool restored() const { return m_restored; }

    // The chosen save name completed with ".tgs" when it has no extension.
    static QString completedName(const QString& chosen);
    // True when `folder` is the data folder in use or the local data folder, letter case ignored.
    bool isDataFolder(const QString& folder) const;

    void SaveDate(); // SaveBut
    void LoadDate(); // LoadBut

    Backup& backup() { return m_backup; }

Q_SIGNALS:
    // The window hides itself (which ends it, as a modal window).
    void closeRequested();
    // The user asked to send `saveFile` to the remote backup.
    void remoteBackupRequested(const QString& saveFile);

private:
    const store::Environment& m_env;
    platform::Interaction& m_ui;
    Backup m_backup;
    bool m_restored = false;
};

} // namespace safety
