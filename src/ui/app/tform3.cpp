/*
 * Lays a row of tool buttons and a status bar across the top of the screen and turns clicks, menu
 * choices and keys into controller calls made inside guarded. State comes back through
 * stateChanged to refresh, which asks the controller again for what is visible and enabled.
 * Closing by button, key or controller request meets in closeEvent, which ends the event loop that
 * Show waits in. The controller and the interaction are held by reference and must outlive the
 * window.
 */
#include "ui/app/tform3.h"

#include "app/mainwindowcontroller.h"
#include "ui/widgets/guard.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 60;

} // namespace

// Qt::CustomizeWindowHint drops the default title bar controls, so those wanted are named one by
// one: title, system menu and minimise button, but no close button.
TForm3::TForm3(app::MainWindowController& controller, platform::Interaction& ui, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
    , m_controller(controller)
    , m_ui(ui) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Terragest"));
    setWindowIcon(QIcon(QStringLiteral(":/models/ico1.ico")));

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The #ToolBar1 selector keeps the gradient and border on the bar itself; rules without a
    // selector would pass down to the buttons in it.
    bar->setStyleSheet(QStringLiteral(
        "#ToolBar1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfe,"
        " stop:1 #d9e0ea); border-bottom: 1px solid #aab4c3; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(2);
    m_contracte =
        makeButton("MBut1", QStringLiteral("Contracte"), QStringLiteral("Evidenta Terragest."),
                   QStringLiteral(":/models/contracte.png"));
    m_rapoarte =
        makeButton("MBut2", QStringLiteral("Rapoarte"), QStringLiteral("Rapoarte diverse."),
                   QStringLiteral(":/models/rapoarte.png"));
    m_utilitare =
        makeButton("MBut3", QStringLiteral("Utilitare"),
                   QStringLiteral("Operatii cu datele. Sugestii. Explicatii. Legislatie."),
                   QStringLiteral(":/models/utilitare.png"));
    m_administrare = makeButton("MButAdm", app::MainWindowController::AdministrationCaption,
                                QStringLiteral("Administrare program."),
                                QStringLiteral(":/models/admin_inchis.png"));
    m_iesire = makeButton("ModelF", QStringLiteral("Iesire"), QStringLiteral("Inchide programul."),
                          QStringLiteral(":/models/iesire.png"));
    // makeButton gives the buttons the window as parent; adding them to this row moves them into
    // the bar. The order here is the order from left to right.
    for (QToolButton* b : {m_contracte, m_rapoarte, m_utilitare, m_administrare, m_iesire})
        row->addWidget(b);
    row->addStretch(1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    m_keysPanel = new QLabel(QStringLiteral("ESC - Iesire din program"), status);
    m_locationPanel = new QLabel(status);
    m_locationPanel->setObjectName(QStringLiteral("StatusPanel2"));
    m_keysPanel->setObjectName(QStringLiteral("StatusPanel1"));
    m_keysPanel->setMinimumWidth(220);
    for (QLabel* panel : {m_keysPanel, m_locationPanel}) {
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
    }
    status->addWidget(m_keysPanel);
    status->addWidget(m_locationPanel, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(status);

    // Has to come after the buttons, which receive the menus, and before refresh, which walks both
    // menus and would meet null pointers.
    buildMenus();

    connect(m_contracte, &QToolButton::clicked, this,
            [this] { guarded(m_ui, [this] { m_controller.contracteClicked(); }); });
    connect(m_administrare, &QToolButton::clicked, this,
            [this] { guarded(m_ui, [this] { m_controller.administrationClicked(); }); });
    connect(m_iesire, &QToolButton::clicked, this, &QWidget::close);
    connect(&m_controller, &app::MainWindowController::stateChanged, this, &TForm3::refresh);
    connect(&m_controller, &app::MainWindowController::closeRequested, this, &QWidget::close);
    // The screen's usable area may have changed while another program was in front, so the width
    // is taken anew on return.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive && isVisible())
            fitToScreenWidth();
    });

    // The window sees every key before its controls do.
    installEventFilter(this);
    // Covers the widgets that exist at this point, so this stays after the whole window is built.
    // A control added later would need the filter installed on it separately.
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children)
        child->installEventFilter(this);

    // The first state is fetched here, as stateChanged reports only what happens after the
    // connection above.
    refresh();
}

QToolButton* TForm3::makeButton(const char* name, const QString& caption, const QString& hint,
                                const QString& picture) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setIcon(QIcon(picture));
    // Text, icon size and style all enter the size hint, so they are set before the size is fixed.
    // A hint 96 wide gives a button of 96 x 60, one 50 wide gives 80 x 60.
    b->setIconSize(QSize(36, 36));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // Wider when the caption needs it, so that no caption touches the button's edges.
    b->setFixedSize(std::max(ButtonWidth, b->sizeHint().width()), ButtonHeight);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void TForm3::buildMenus() {
    using Menu = app::MenuEntry::Menu;
    m_reports = new QMenu(this);
    m_reports->setObjectName(QStringLiteral("PopupMenu1"));
    m_utilities = new QMenu(this);
    m_utilities->setObjectName(QStringLiteral("PopupMenu2"));
    QMenu* check = nullptr;
    // The order of the entries matters: a submenu entry opens a menu under the utilities, and
    // following entries that belong to neither main menu go into it until another submenu entry
    // comes.
    for (const app::MenuEntry& e : app::MainMenu()) {
        if (e.kind == app::MenuEntry::Kind::Submenu) {
            check = m_utilities->addMenu(e.text());
            check->setObjectName(e.name() + QStringLiteral("Menu"));
            // refresh finds an entry's enabled state by its action's object name, so the action
            // gets the plain name and the menu the one ending in "Menu".
            check->menuAction()->setObjectName(e.name());
            continue;
        }
        QMenu* into = e.menu == Menu::Reports     ? m_reports
                      : e.menu == Menu::Utilities ? m_utilities
                                                  : check;
        Q_ASSERT(into); // the submenu stands before its entries
        QAction* a = into->addAction(e.text());
        a->setObjectName(e.name());
        // The name is copied into the handler, which therefore does not depend on the entry of the
        // loop staying alive.
        connect(a, &QAction::triggered, this, [this, item = e.name()] {
            guarded(m_ui, [&] { m_controller.menuItemTriggered(item); });
        });
    }
    m_rapoarte->setMenu(m_reports);
    // InstantPopup opens the menu on the press itself, which is why the constructor connects no
    // clicked handler for these two buttons.
    m_rapoarte->setPopupMode(QToolButton::InstantPopup);
    m_utilitare->setMenu(m_utilities);
    m_utilitare->setPopupMode(QToolButton::InstantPopup);
    // Takes away the small arrow that a tool button with a menu otherwise draws.
    const QString noArrow =
        QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }");
    m_rapoarte->setStyleSheet(noArrow);
    m_utilitare->setStyleSheet(noArrow);
}

void TForm3::refresh() {
    m_contracte->setVisible(m_controller.contractsVisible());
    m_rapoarte->setVisible(m_controller.reportsVisible());
    m_utilitare->setVisible(m_controller.utilitiesVisible());
    m_administrare->setVisible(m_controller.administrationVisible());
    m_administrare->setIcon(QIcon(m_controller.administrationUnlockedPicture()
                                      ? QStringLiteral(":/models/admin_deschis.png")
                                      : QStringLiteral(":/models/admin_inchis.png")));
    for (QMenu* menu : {m_reports, m_utilities}) {
        // Goes two levels down, as deep as buildMenus nests: the entries, then those of a submenu.
        // A third level would keep its old state.
        const QList<QAction*> actions = menu->actions();
        for (QAction* a : actions) {
            a->setEnabled(m_controller.menuItemEnabled(a->objectName()));
            if (QMenu* sub = a->menu()) {
                const QList<QAction*> inner = sub->actions();
                for (QAction* s : inner)
                    s->setEnabled(m_controller.menuItemEnabled(s->objectName()));
            }
        }
    }
}

void TForm3::setLocationText(const QString& text) {
    m_locationPanel->setText(text);
}

void TForm3::fitToScreenWidth() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The height comes from the layout, not from the present size, so repeated calls give the same
    // result. With an area of 1920 x 1040 at (0, 40) and a hint of 92, the window becomes 1920 x
    // 92 at (0, 40).
    const int height = layout()->sizeHint().height();
    setFixedSize(area.width(), height);
    move(area.topLeft());
}

void TForm3::showEvent(QShowEvent* event) {
    fitToScreenWidth();
    QDialog::showEvent(event);
}

void TForm3::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Catches the return from the minimised state; minimising itself is left alone.
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized))
        fitToScreenWidth();
}

bool TForm3::handleKey(int key) {
    // The result tells eventFilter whether the key is used up. A true result stops it from
    // reaching the control that has the focus.
    switch (m_controller.keyAction(key)) {
    case app::MainWindowController::Key::Close:
        close();
        return true;
    case app::MainWindowController::Key::Contracte:
        guarded(m_ui, [this] { m_controller.contracteClicked(); });
        return true;
    case app::MainWindowController::Key::Rapoarte:
        // showMenu returns only when the menu has closed, so the key counts as handled after the
        // user's choice.
        m_rapoarte->showMenu();
        return true;
    case app::MainWindowController::Key::None:
        // F1 and F2 are swallowed even when the controller has no action for them; other keys go
        // on to the control.
        return key == Qt::Key_F1 || key == Qt::Key_F2;
    }
    return false;
}

// A key that a control ignores climbs through its parents and passes here again at each one;
// returning true at the first handling prevents a second. Widgets with another window(), such as
// an open menu, keep their keys.
bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    // Keys count only while this window is usable: not while the register has disabled it.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Shift, Ctrl or Alt pass through untouched, and so do keypad keys,
        // which carry a modifier of their own.
        if (key->modifiers() == Qt::NoModifier && handleKey(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm3::reject() {
    // QDialog's own reject would hide the window without running closeEvent, and the loop in Show
    // would go on waiting.
    close();
}

void TForm3::closeEvent(QCloseEvent* event) {
    // While the window is disabled (a long work shows its progress, the register is open) it
    // closes no more by its title bar than by its keys.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // No answer is read from prepareClose, so it has no means here of refusing the close.
    guarded(m_ui, [this] { m_controller.prepareClose(); });
    setResult(QDialog::Accepted);
    // QDialog::closeEvent is deliberately left uncalled: it calls reject, which leads back to
    // close, and then ignores the event because the window is still visible.
    event->accept();
    // The pointer is null when the window was shown by other means than Show.
    if (m_loop)
        m_loop->quit();
}

void TForm3::Show() {
    guarded(m_ui, [this] { m_controller.opened(); });
    // Shown "modally" in the sense of the program: the start-up waits here until the window
    // closes. It is not an application-modal dialog, so the windows it opens later (the
    // register, the surfaces list) take input; while the register is open it disables this one.
    QEventLoop loop;
    // Points to a local object, so it is set before the window can be closed and cleared again
    // before Show returns.
    m_loop = &loop;
    setModal(false);
    show();
    loop.exec();
    m_loop = nullptr;
    // Runs once the loop has ended, with the window already closed.
    guarded(m_ui, [this] { m_controller.closed(); });
}

} // namespace ui
