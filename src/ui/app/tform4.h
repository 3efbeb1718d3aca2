#pragma once
// TForm4: the administration window "Administrare program": the unit, the constants of the
// rent calculation, the days ahead that count as coming up for renewal, the administrator password,
// the server and backup folders and the editable models. It only gathers input and shows results;
// app::Administration does the work.

#include "app/administration.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    TForm4(app::Administration& controller, store::AdminSettings& admin, platform::Interaction& ui,
           QWidget* parent = nullptr);

    // Runs a handler (the program's error guard); the default runs it as it is.
    std::function<void(const std::function<void()>&)> guard = [](const std::function<void()>& f) {
        f();
    };
    // "&Schimba parola" with the two password fields.
    std::function<void(const QString& first, const QString& second)> changePassword;
    // Ends the program after the server path changed.
    std::function<void()> endProgram;

    // Fills the controls from the settings (after the start-up loaded them).
    void showSettings();
    // Open: clears the password fields, focuses the locality type and shows the window modally.
    int openModal();

    QLineEdit* passwordField() const { return m_pass1; }
    QLineEdit* passwordRepeatField() const { return m_pass2; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildModelsMenu(QPushButton* button);
    void takeEditedValues();
    void MemoButClick();
    void ModiCaleBClick();
    void DelCaleBClick();
    void ModiSaveBClick();
    void DelSaveBClick();
    void SchimbaParolaClick();
    void run(const std::function<void()>& handler) { guard(handler); }

    app::Administration& m_controller;
    store::AdminSettings& m_admin;
    platform::Interaction& m_ui;
    QLineEdit* m_comuna = nullptr;
    QComboBox* m_judet = nullptr;
    QComboBox* m_tipLoc = nullptr;
    QLineEdit* m_cass = nullptr;
    QLineEdit* m_baza = nullptr;
    QLineEdit* m_impozit = nullptr;
    QLineEdit* m_salar = nullptr;
    QLineEdit* m_pret = nullptr;
    QLineEdit* m_zile = nullptr; // days of the renewal window
    QLineEdit* m_pass1 = nullptr;
    QLineEdit* m_pass2 = nullptr;
    QLabel* m_caleServer = nullptr;
    QLabel* m_caleSalvari = nullptr;
    QLabel* m_caleDate = nullptr; // where this installation keeps its data
};
