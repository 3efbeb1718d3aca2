#pragma once
// TForm21: the backup window "Copie - inlocuieste baza de date": save a copy of the data, restore
// an earlier save, or go on to the remote backup (offered once `onRemoteBackup` is set).
// It only shows the buttons and runs the clicks; safety::BackupWindowController does the work.

#include "platform/interaction.h"
#include "safety/backupwindowcontroller.h"
#include "store/environment.h"

#include <QDialog>

#include <functional>
#include <optional>

class QPushButton;

class TForm21 : public QDialog {
    Q_OBJECT
public:
    TForm21(const store::Environment& env, platform::Interaction& ui, QWidget* parent = nullptr);

    // Shows the window modally; true when a restore was completed (the program must then end).
    bool ShowBackupWindow();

    safety::BackupWindowController& controller() { return m_controller; }

    // Opens the remote backup window with a save file to send (or none) after this window has
    // closed; true when the data were replaced from a stored save.
    std::function<bool(const QString& fileToSend)> onRemoteBackup;

private:
    void SaveButClick();
    void LoadButClick();

    platform::Interaction& m_ui;
    safety::BackupWindowController m_controller;
    QPushButton* m_save = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_serv = nullptr;
    std::optional<QString> m_remoteFile; // asked for while the window was open
};
