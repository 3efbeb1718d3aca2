#pragma once
// TForm3: the main window, a thin bar across the top of the screen with the large toolbar
// buttons, the two drop-down menus and a status bar of two panels. It shows what its controller
// decides (app/mainwindowcontroller.h) and hands every click and key to it inside the guard; it
// decides nothing itself. Shown modally once by the start-up sequence (Show).

#include <QDialog>
#include <QPointer>

class QEventLoop;
class QLabel;
class QMenu;
class QToolButton;

namespace app {
class MainWindowController;
}
namespace platform {
class Interaction;
}

namespace ui {

class TForm3 : public QDialog {
    Q_OBJECT
public:
    TForm3(app::MainWindowController& controller, platform::Interaction& ui,
           QWidget* parent = nullptr);

    // Appends "Pornire Terragest", shows the window modally, appends "Inchidere Terragest" and
    // runs the automatic save when it was asked for while closing.
    void Show();

    // The second status panel: where the program works (set by the start-up sequence).
    void setLocationText(const QString& text);
    // Applies the controller's visible and enabled states.
    void refresh();

    // A balloon at the "Contracte" button (the contracts coming up for renewal), and the one now
    // shown, or null.
    void showContractsHint(const QString& title, const QString& text);
    QWidget* contractsHint() const { return m_hint.data(); }
    static constexpr int ContractsHintMilliseconds = 10000;
    static constexpr int ContractsHintWidth = 300;

    QMenu* reportsMenu() const { return m_reports; }
    QMenu* utilitiesMenu() const { return m_utilities; }

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* makeButton(const char* name, const QString& caption, const QString& hint,
                            const QString& picture);
    void buildMenus();
    void fitToScreenWidth();
    bool handleKey(int key);

    app::MainWindowController& m_controller;
    platform::Interaction& m_ui;
    QToolButton* m_contracte = nullptr;
    QToolButton* m_rapoarte = nullptr;
    QToolButton* m_utilitare = nullptr;
    QToolButton* m_administrare = nullptr;
    QToolButton* m_iesire = nullptr;
    QMenu* m_reports = nullptr;
    QMenu* m_utilities = nullptr;
    QLabel* m_keysPanel = nullptr;
    QLabel* m_locationPanel = nullptr;
    QPointer<QWidget> m_hint;
    QEventLoop* m_loop = nullptr; // while Show() waits for the window to close
};

} // namespace ui
