#pragma once
// TNetF: the remote backup window "Copie / Recupereaza date la Distanta": log in to a backup
// account, confirm it, have the password mailed or change it, store a save of the data, list,
// delete or bring back a stored save. It shows the panels the controller's visibility code names
// and mirrors its fields; safety::RemoteWindowController does all the work.

#include "platform/interaction.h"
#include "safety/remotewindowcontroller.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

class TNetF : public QDialog {
    Q_OBJECT
public:
    TNetF(const store::Environment& env, const store::Settings& settings,
          const store::AdminSettings& admin, platform::Interaction& ui,
          const safety::RemoteSettings& remote, QWidget* parent = nullptr);

    // Shows the window modally, with a save file to send or none; returns when it has closed.
    // True when a stored save replaced the data (the program must end).
    bool ShowRemoteBackupWindow(const QString& fileToSend);

    safety::RemoteWindowController& controller() { return m_controller; }

    // Escape or the close box: a running exchange ends with the window.
    void reject() override;

private:
    QFrame* buildLogin();
    QFrame* buildConfirmation();
    QFrame* buildAccount();
    QFrame* buildActions();
    QFrame* buildStoredList();
    void connectController();
    void connectButtons();
    void takeFields();
    void showState();
    void click(void (safety::RemoteWindowController::*action)());
    void relayout();

    platform::Interaction& m_ui;
    safety::RemoteWindowController m_controller;
    bool m_restored = false;
    QFrame* m_panels[5] = {};
    QFrame* m_progressPanel = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_pass = nullptr;
    QCheckBox* m_memo = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_sendPass = nullptr;
    QLineEdit* m_code = nullptr;
    QPushButton* m_checkCode = nullptr;
    QLabel* m_emailL = nullptr;
    QLabel* m_dataIn = nullptr;
    QLabel* m_dataExp = nullptr;
    QPushButton* m_passChange = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_loadS = nullptr;
    QPushButton* m_delS = nullptr;
    QLabel* m_descr = nullptr;
    QProgressBar* m_bar = nullptr;
};
