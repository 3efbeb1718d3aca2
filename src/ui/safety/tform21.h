#pragma once
// TForm21: the backup window "Copie - inlocuieste baza de date": save a copy of the data, restore
// an earlier save, or go on to the remote backup (not offered yet: its button stays disabled).
// It only shows the buttons and runs the clicks; safety::BackupWindowController does the work.

#include "platform/interaction.h"
#include "safety/backupwindowcontroller.h"
#include "store/environment.h"

#include <QDialog>

class QPushButton;

class TForm21 : public QDialog {
    Q_OBJECT
public:
    TForm21(const store::Environment& env, platform::Interaction& ui, QWidget* parent = nullptr);

    // Shows the window modally; true when a restore was completed (the program must then end).
    bool ShowBackupWindow();

    safety::BackupWindowController& controller() { return m_controller; }

private:
    void SaveButClick();
    void LoadButClick();

    platform::Interaction& m_ui;
    safety::BackupWindowController m_controller;
    QPushButton* m_save = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_serv = nullptr;
};
