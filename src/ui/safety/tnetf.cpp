/*
 * Shows the remote backup account as a column of panels driven by the controller. A click copies
 * the fields into the controller and runs one of its actions; its changed signal then makes
 * showState() copy everything back and choose the panels to show or disable. Progress signals feed
 * a separate panel at the bottom. Closing or a finished restore ends exec() in
 * ShowRemoteBackupWindow(), which returns whether data were restored.
 */
#include "ui/safety/tnetf.h"

#include "ui/safety/teditpassf.h"
#include "ui/widgets/fieldhelpers.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/numberfield.h"
#include "ui/widgets/textprompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using Controller = safety::RemoteWindowController;

// The password field shows an "X" for each character.
class CrossStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Only the password character is replaced; each other hint goes on to the base style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return 'X';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QFrame* makePanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setMinimumWidth(380);
    return panel;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Keeps Enter from pressing a button, since in the text fields it is meant to move to the next
    // control.
    button->setAutoDefault(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The buttons that hand a click to the controller as it is, with the fields taken first.
const struct {
    // Must equal the object name given to the button in its build method, because connectButtons()
    // finds the button by this name. A renamed button would be left without its action.
    const char* name;
    void (Controller::*action)();
} ControllerButtons[] = {
    {"LoginB", &Controller::LoginBClick},       {"CheckCodB", &Controller::CheckCodBClick},
    {"SendPassB", &Controller::SendPassBClick}, {"SaveBut", &Controller::SaveButClick},
    {"LoadBut", &Controller::LoadButClick},     {"BackBut", &Controller::BackButClick},
};

} // namespace

TNetF::TNetF(const store::Environment& env, const store::Settings& settings,
             const store::AdminSettings& admin, platform::Interaction& ui,
             const safety::RemoteSettings& remote, QWidget* parent)
    : QDialog(parent)
    , m_ui(ui)
    , m_controller(env, settings, admin, ui, remote) {
    setObjectName(QStringLiteral("NetF"));
    setWindowTitle(Controller::caption());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The index of each panel is its place in the result of Controller::panelsOf(), and
    // showState() also disables panels by these numbers. A new order here has to be matched in
    // both places.
    m_panels[0] = buildLogin();
    m_panels[1] = buildConfirmation();
    m_panels[2] = buildAccount();
    m_panels[3] = buildActions();
    m_panels[4] = buildStoredList();
    for (QFrame* panel : m_panels)
        layout->addWidget(panel);
    // Kept out of m_panels, so showState() does not touch its visibility; the progress signals
    // alone show and hide it.
    m_progressPanel = makePanel(this, "Panel3");
    auto* progress = new QVBoxLayout(m_progressPanel);
    m_descr = makeLabel(m_progressPanel, "Descr");
    m_bar = new QProgressBar(m_progressPanel);
    m_bar->setObjectName(QStringLiteral("Bar1"));
    progress->addWidget(m_descr);
    progress->addWidget(m_bar);
    layout->addWidget(m_progressPanel);
    m_progressPanel->hide();
    // Comes after the panels are built: the hint targets must exist by now, and connectButtons()
    // looks the buttons up among the children.
    connectController();
    connectButtons();
}

QFrame* TNetF::buildLogin() {
    QFrame* login = makePanel(this, "Panel2");
    auto* form = new QFormLayout(login);
    form->addRow(new QLabel(QStringLiteral("Contul dvs.:"), login));
    m_email = new QLineEdit(login);
    m_email->setObjectName(QStringLiteral("Email"));
    m_email->setMaxLength(100);
    ui::roomForLimit(m_email, 100);
    form->addRow(QStringLiteral("E-mail"), m_email);
    m_pass = new QLineEdit(login);
    m_pass->setObjectName(QStringLiteral("Pass"));
    m_pass->setMaxLength(40);
    m_pass->setEchoMode(QLineEdit::Password);
    auto* cross = new CrossStyle;
    // QWidget::setStyle() does not take ownership of the style, so the field is made its parent
    // and deletes it.
    cross->setParent(m_pass);
    m_pass->setStyle(cross);
    ui::capitals(m_pass);
    form->addRow(QStringLiteral("Parola"), m_pass);
    m_memo = new QCheckBox(QStringLiteral("Memoreaza-mi datele"), login);
    m_memo->setObjectName(QStringLiteral("MemoCheck"));
    m_login = makeButton(login, "LoginB", QStringLiteral("Conectare la cont"));
    m_sendPass = makeButton(login, "SendPassB", QStringLiteral("Trimte-mi parola pe email !"));
    form->addRow(m_memo, m_login);
    form->addRow(m_sendPass);
    return login;
}

QFrame* TNetF::buildConfirmation() {
    QFrame* confirm = makePanel(this, "Panel1");
    auto* form = new QFormLayout(confirm);
    form->addRow(
        new QLabel(QStringLiteral("V-am trimis pe E-mail un cod de verificare!"), confirm));
    m_code = new QLineEdit(confirm);
    m_code->setObjectName(QStringLiteral("CodConf"));
    m_code->setMaxLength(8);
    // The code is limited to eight characters here as well as by setMaxLength().
    ui::numeric(m_code, 8);
    form->addRow(QStringLiteral("Cod de verificare primit pe e-mail"), m_code);
    m_checkCode = makeButton(confirm, "CheckCodB", QStringLiteral("Verifica Codul din e-mail"));
    form->addRow(m_checkCode);
    return confirm;
}

QFrame* TNetF::buildAccount() {
    QFrame* account = makePanel(this, "Panel4");
    auto* form = new QFormLayout(account);
    form->addRow(new QLabel(QStringLiteral("Contul dvs."), account));
    // Caption, object name and member of each line; the password is never shown.
    const struct {
        const char* caption;
        const char* name;
        QLabel* TNetF::*member;
    } lines[] = {
        {"E-mail", "EmailL", &TNetF::m_emailL},
        {"Parola", nullptr, nullptr},
        {"Data crearii", "DataInL", &TNetF::m_dataIn},
        {"Data Expirarii", "DataExpL", &TNetF::m_dataExp},
    };
    for (const auto& line : lines) {
        // A line with a member gets a named label that is also stored in the window, so "E-mail"
        // fills m_emailL for showState() to write to. The line with a null member gets eight fixed
        // stars, whatever the length of the password.
        QLabel* value = line.member ? (this->*line.member = makeLabel(account, line.name))
                                    : new QLabel(QStringLiteral("********"), account);
        form->addRow(QLatin1String(line.caption), value);
    }
    m_passChange = makeButton(account, "PassChangeB", QStringLiteral("Schimba Parola"));
    form->addRow(m_passChange);
    return account;
}

QFrame* TNetF::buildActions() {
    QFrame* actions = makePanel(this, "Panel5");
    auto* column = new QVBoxLayout(actions);
    // No member is kept for these two buttons; connectButtons() reaches them through their object
    // names.
    column->addWidget(makeButton(actions, "SaveBut", QStringLiteral("Salveaza o copie a datelor")));
    column->addWidget(
        makeButton(actions, "LoadBut", QStringLiteral("Incarca o salvare anterioara")));
    return actions;
}

QFrame* TNetF::buildStoredList() {
    QFrame* list = makePanel(this, "Panel6");
    auto* listLayout = new QVBoxLayout(list);
    m_grid = new QTableWidget(0, 3, list);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Observatii")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole single rows are selected because the load and delete buttons act on one save, given by
    // the current row.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumSize(420, 160);
    listLayout->addWidget(m_grid);
    auto* listButtons = new QHBoxLayout;
    m_loadS = makeButton(list, "LoadSB", QStringLiteral("Incarca datele in program"));
    m_delS = makeButton(list, "DelSB", QStringLiteral("Sterge salvarea"));
    listButtons->addWidget(m_loadS);
    listButtons->addWidget(m_delS);
    listButtons->addWidget(makeButton(list, "BackBut", QStringLiteral("Inapoi")));
    listLayout->addLayout(listButtons);
    return list;
}

void TNetF::connectController() {
    // The controller is given the input widgets themselves, so that its hints can point at the
    // field concerned.
    m_controller.setHintTargets(m_email, m_pass, m_code);
    // A remark travels with a save, at most 120 characters.
    m_controller.askRemark = [this]() -> std::optional<QString> {
        return ui::askText(this, QStringLiteral("Transmitere salvare"),
                           QStringLiteral("Observatii"), 120);
    };
    connect(&m_controller, &Controller::changed, this, [this] { showState(); });
    connect(&m_controller, &Controller::progress, this,
            [this](const QString& text, qint64 position, qint64 maximum) {
                m_descr->setText(text);
                // The bar counts in kilobytes past what an int holds.
                const int scale = maximum > (1 << 30) ? 1024 : 1;
                m_bar->setMaximum(int(maximum / scale));
                m_bar->setValue(int(position / scale));
                // Only the first report after hiding shows the panel and lays the window out
                // again; later ones just move the bar, so the window is not centred anew at each
                // step.
                if (m_progressPanel->isHidden()) {
                    m_progressPanel->show();
                    relayout();
                }
            });
    connect(&m_controller, &Controller::progressHidden, this, [this] {
        m_progressPanel->hide();
        relayout();
    });
    connect(&m_controller, &Controller::closeRequested, this, [this] { done(QDialog::Accepted); });
    connect(&m_controller, &Controller::dataRestored, this, [this] {
        // Set before done(), because ShowRemoteBackupWindow() returns this flag as soon as exec()
        // ends.
        m_restored = true;
        done(QDialog::Accepted);
    });
}

void TNetF::connectButtons() {
    for (const auto& [name, action] : ControllerButtons) {
        // The member pointer is copied into the lambda, so each button keeps its own action after
        // the loop has moved on.
        connect(findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this,
                [this, action = action] { click(action); });
    }
    connect(m_passChange, &QPushButton::clicked, this, [this] {
        ui::TEditPassF prompt(this);
        // Cancelling the prompt gives an empty optional and the controller is not called. This
        // path, like the two list buttons below, does not go through takeFields().
        if (const std::optional<QString> password = prompt.Execute())
            ui::guarded(m_ui, [&] { m_controller.changePassword(*password); });
    });
    connect(m_delS, &QPushButton::clicked, this, [this] {
        // Row numbers equal positions in the controller's stock, since showState() fills the table
        // in that order. With no current row the value passed is -1.
        ui::guarded(m_ui, [this] { m_controller.DelSBClick(m_grid->currentRow()); });
    });
    connect(m_loadS, &QPushButton::clicked, this, [this] {
        ui::guarded(m_ui, [this] { m_controller.LoadSBClick(m_grid->currentRow()); });
    });
    // Enter in a field moves on to the next control.
    for (QLineEdit* field : {m_email, m_pass, m_code})
        connect(field, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
}

// The counterpart of showState(): the widgets' values go into the controller's public fields, from
// which its actions read them.
void TNetF::takeFields() {
    m_controller.email = m_email->text();
    m_controller.pass = m_pass->text();
    m_controller.memoCheck = m_memo->isChecked();
    m_controller.codConf = m_code->text();
}

void TNetF::click(void (Controller::*action)()) {
    // The fields must be taken first; otherwise the action would work with old values, and the
    // showState() that follows a change would write those over what the user typed.
    takeFields();
    ui::guarded(m_ui, [&] { (m_controller.*action)(); });
}

void TNetF::showState() {
    const auto shown = Controller::panelsOf(m_controller.visibility());
    // Walks the five panels in the order set by the constructor, so entry 0 of the result governs
    // the login and entry 4 the stored list.
    for (size_t i = 0; i < 5; ++i)
        m_panels[i]->setVisible(shown[i]);
    m_email->setText(m_controller.email);
    m_pass->setText(m_controller.pass);
    m_memo->setChecked(m_controller.memoCheck);
    m_code->setText(m_controller.codConf);
    m_sendPass->setVisible(m_controller.sendPassVisible);
    m_checkCode->setVisible(m_controller.checkCodVisible);
    m_emailL->setText(m_controller.emailL);
    m_dataIn->setText(m_controller.dataIn);
    m_dataExp->setText(m_controller.dataExp);

    const auto& stock = m_controller.stock();
    m_grid->setRowCount(int(stock.size()));
    for (int row = 0; row < stock.size(); ++row) {
        // The table owns its items and deletes the one it replaces, so refilling the same rows
        // leaks nothing.
        m_grid->setItem(row, 0, new QTableWidgetItem(stock[row].date()));
        m_grid->setItem(row, 1, new QTableWidgetItem(stock[row].time()));
        m_grid->setItem(row, 2, new QTableWidgetItem(stock[row].remark));
    }
    // Starts on the last save in the list: with three saves, row 2 becomes current. An empty list
    // has no row to select.
    if (!stock.isEmpty())
        m_grid->setCurrentCell(int(stock.size()) - 1, 0);
    m_loadS->setEnabled(m_controller.stockActionsEnabled());
    m_delS->setEnabled(m_controller.stockActionsEnabled());

    const Controller::Part busy = m_controller.busy();
    // Each call sets the enabled state anew, so a panel comes back by itself once the controller
    // is no longer busy with it. A password change blocks just its own button, not the whole
    // account panel.
    m_panels[0]->setEnabled(busy != Controller::Part::Login);
    m_panels[1]->setEnabled(busy != Controller::Part::Confirmation);
    m_passChange->setEnabled(busy != Controller::Part::PassChange);
    for (QFrame* panel : {m_panels[2], m_panels[3], m_panels[4]})
        panel->setEnabled(busy != Controller::Part::Window);
    // The two lines for panels 0 and 1 have just enabled them, as Window is neither Login nor
    // Confirmation, so they are disabled here after all. While the whole window is busy, all five
    // panels are off.
    if (busy == Controller::Part::Window) {
        m_panels[0]->setEnabled(false);
        m_panels[1]->setEnabled(false);
    }
    relayout();
}

void TNetF::relayout() {
    // The size is settled before the move, since rect() has to give the new size for the window to
    // sit in the middle. Without a screen it stays where it is.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TNetF::ShowRemoteBackupWindow(const QString& fileToSend) {
    // Cleared for each showing, so that a restore from an earlier one is not reported again.
    m_restored = false;
    m_controller.open(fileToSend);
    m_email->setFocus();
    exec();
    // Runs however the window was closed. After a reject() it is the second call in a row, so the
    // controller's closing() has to bear being repeated.
    m_controller.closing();
    return m_restored;
}

void TNetF::reject() {
    // Esc and the window's close button come through here, while done() called from the
    // controller's signals does not; those paths rely on the closing() call after exec().
    m_controller.closing(); // a running exchange ends
    QDialog::reject();
}
