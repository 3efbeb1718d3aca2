/*
 * Edits the shared settings in m_admin through one modal dialog that can be opened repeatedly.
 * openModal copies the settings into the fields, and done copies the fields back whichever way the
 * dialog ends; MemoButClick alone also asks the controller to save. The path buttons act at once
 * through the controller and then show its text afresh. When a server path change answers
 * EndProgram, the dialog closes first and the endProgram hook is called after it.
 */
#include "ui/app/tform4.h"

#include "ui/widgets/fieldhelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// A path in a label that wraps it after its separators (a zero-width space marks where it may
// break); the whole path in the label's hint.
void showPath(QLabel* label, const QString& path) {
    QString shown = path;
    // "C:\Date" gets an invisible character after its backslash. The label's text is thus for
    // display only and must not be read back as a path; the hint holds the exact one.
    shown.replace(u'/', u"/\u200B"_s).replace(u'\\', u"\\\u200B"_s);
    label->setText(shown);
    label->setToolTip(path);
}

// A numeric field of the constants, fixed point as the settings keep them.
QLineEdit* constantField(const char* name, int integers, int decimals, QWidget* parent) {
    QLineEdit* e = ui::numberField(parent, name, integers, decimals);
    e->setMaximumWidth(110);
    return e;
}

void showFixed(QLineEdit* e, qint64 value) {
    e->setText(store::AdminSettings::fixedText(value));
}

void takeFixed(const QLineEdit* e, qint64& value) {
    // Text that fixedValue cannot turn into a number leaves the setting as it was: with 1000
    // stored and an unusable text, 1000 is written back.
    value = store::AdminSettings::fixedValue(e->text()).value_or(value);
}

QPushButton* smallButton(const char* name, const QString& text, const QString& hint,
                         QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setFixedWidth(34);
    return b;
}

} // namespace

// The controller, the settings and the interaction are kept as references, so all three must
// outlive the dialog.
TForm4::TForm4(app::Administration& controller, store::AdminSettings& admin,
               platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_controller(controller)
    , m_admin(admin)
    , m_ui(ui) {
    setObjectName(u"TForm4"_s);
    setWindowTitle(u"Administrare program"_s);
    // setWindowFlags replaces the whole set, so a control not named here, such as the minimise
    // button, is absent.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(true);

    auto* unit = new QGroupBox(u" Unitatea "_s, this);
    auto* unitForm = new QFormLayout(unit);
    m_comuna = new QLineEdit(unit);
    m_comuna->setObjectName(u"ComunaE"_s);
    m_comuna->setMaxLength(120);
    // Room for a long name (40 average characters); the rest scrolls.
    m_comuna->setMinimumWidth(m_comuna->fontMetrics().averageCharWidth() * 40 + 12);
    ui::capitals(m_comuna);
    m_judet = new QComboBox(unit);
    m_judet->setObjectName(u"JudetC"_s);
    // m_admin keeps the position in this list, not the county's name, so reordering the list would
    // give the kept numbers another meaning. The same holds for the locality types below.
    m_judet->addItems(store::AdminSettings::counties());
    m_judet->setMaxVisibleItems(20);
    m_tipLoc = new QComboBox(unit);
    m_tipLoc->setObjectName(u"TipLocC"_s);
    m_tipLoc->addItems(store::AdminSettings::localityTypes());
    unitForm->addRow(u"Denumire Unitate"_s, m_comuna);
    unitForm->addRow(u"Judetul"_s, m_judet);
    unitForm->addRow(u"Tip localitate"_s, m_tipLoc);

    auto* constants = new QGroupBox(u"Constante de calcul"_s, this);
    auto* constForm = new QFormLayout(constants);
    m_cass = constantField("CASSP", 3, 2, constants);
    m_baza = constantField("BazaC", 3, 2, constants);
    m_impozit = constantField("Impozit", 3, 2, constants);
    m_salar = constantField("SalarMin", 6, 0, constants);
    m_pret = constantField("PretGrau", 5, 2, constants);
    constForm->addRow(u"Procent C.A.S.S. (%)"_s, m_cass);
    constForm->addRow(u"Baza de calcul (%)"_s, m_baza);
    constForm->addRow(u"Impozit (%)"_s, m_impozit);
    constForm->addRow(u"Salariul minim brut"_s, m_salar);
    constForm->addRow(u"Pret grau - LEI/Kg"_s, m_pret);

    // Not a constant of the calculation: a group of its own under them.
    auto* renewal = new QGroupBox(u"Contracte care expira"_s, this);
    auto* renewalForm = new QFormLayout(renewal);
    m_zile = constantField("ZileExpirare", 4, 0, renewal);
    m_zile->setToolTip(u"Contractele care expira in atatea zile sunt semnalate la pornire si "
                       "filtrate cu \"Expira curand\"."_s);
    renewalForm->addRow(u"Expira in urmatoarele (zile)"_s, m_zile);

    auto* password = new QGroupBox(u" Schimbare parola  "_s, this);
    auto* passForm = new QFormLayout(password);
    m_pass1 = new QLineEdit(password);
    m_pass1->setObjectName(u"ParolaNoua"_s);
    m_pass2 = new QLineEdit(password);
    m_pass2->setObjectName(u"IncaOdata"_s);
    for (QLineEdit* e : {m_pass1, m_pass2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(32);
    }
    auto* changeButton = new QPushButton(u"&Schimba parola"_s, password);
    changeButton->setObjectName(u"SchimbaParolaB"_s);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would
    // press one of them. Each button of this dialog has it turned off, because Enter moves between
    // fields here.
    changeButton->setAutoDefault(false);
    passForm->addRow(u"Parola noua"_s, m_pass1);
    passForm->addRow(u"Inca odata"_s, m_pass2);
    passForm->addRow(QString(), changeButton);
    connect(changeButton, &QPushButton::clicked, this,
            [this] { run([this] { SchimbaParolaClick(); }); });

    auto* paths = new QGroupBox(u"Salvare automata / Lucru in retea"_s, this);
    auto* grid = new QGridLayout(paths);
    m_caleServer = new QLabel(u"-"_s, paths);
    m_caleServer->setObjectName(u"CaleServer"_s);
    m_caleSalvari = new QLabel(u"-"_s, paths);
    m_caleSalvari->setObjectName(u"CaleSalvari"_s);
    m_caleDate = new QLabel(u"-"_s, paths);
    m_caleDate->setObjectName(u"CaleDate"_s);
    m_caleDate->setToolTip(u"Dosarul datelor acestui calculator."_s);
    for (QLabel* l : {m_caleServer, m_caleSalvari, m_caleDate}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(300);
        // A long path goes on as many lines as it needs, broken after its separators.
        l->setWordWrap(true);
    }
    auto* modiCale = smallButton("ModiCaleB", u"..."_s, u"Modificare cale server."_s, paths);
    auto* delCale = smallButton("DelCaleB", u"X"_s, u"Stergere cale server. Lucru local."_s, paths);
    auto* modiSave =
        smallButton("ModiSaveB", u"..."_s, u"Modificare cale salvari automate."_s, paths);
    auto* delSave = smallButton("DelSaveB", u"X"_s, u"Stergere cale salvari automate."_s, paths);
    grid->addWidget(new QLabel(u"Cale Server :"_s, paths), 0, 0);
    grid->addWidget(m_caleServer, 0, 1);
    grid->addWidget(modiCale, 0, 2);
    grid->addWidget(delCale, 0, 3);
    grid->addWidget(new QLabel(u"Cale Salvari :"_s, paths), 1, 0);
    grid->addWidget(m_caleSalvari, 1, 1);
    grid->addWidget(modiSave, 1, 2);
    grid->addWidget(delSave, 1, 3);
    grid->addWidget(new QLabel(u"Date locale :"_s, paths), 2, 0);
    // This row has no buttons, so the path spans the three columns that the rows above use for
    // path and buttons.
    grid->addWidget(m_caleDate, 2, 1, 1, 3);
    // Extra width goes to the paths, while the captions and small buttons keep their size.
    grid->setColumnStretch(1, 1);
    for (QPushButton* b : {modiCale, delCale, modiSave, delSave})
        b->setAutoDefault(false);
    connect(modiCale, &QPushButton::clicked, this, [this] { run([this] { ModiCaleBClick(); }); });
    connect(delCale, &QPushButton::clicked, this, [this] { run([this] { DelCaleBClick(); }); });
    connect(modiSave, &QPushButton::clicked, this, [this] { run([this] { ModiSaveBClick(); }); });
    connect(delSave, &QPushButton::clicked, this, [this] { run([this] { DelSaveBClick(); }); });

    auto* models = new QPushButton(u"Modele pentru listare"_s, this);
    models->setObjectName(u"ModeleB"_s);
    models->setAutoDefault(false);
    // The menu is filled once, while the dialog is built, and stays the same for later openings.
    buildModelsMenu(models);
    auto* memo = new QPushButton(u"&Memoreaza"_s, this);
    memo->setObjectName(u"MemoB"_s);
    memo->setAutoDefault(false);
    auto* cancel = new QPushButton(u"&Renunt"_s, this);
    cancel->setObjectName(u"RenuntB"_s);
    cancel->setAutoDefault(false);
    connect(memo, &QPushButton::clicked, this, [this] { run([this] { MemoButClick(); }); });
    // Renunt leaves out the save, not the edits: reject ends in done, which still takes the fields
    // into m_admin.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(unit);
    left->addWidget(password);
    // Spare width is shared 3 to 2 between this column and the constants; of 500 pixels, 300 go to
    // the left.
    top->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(constants);
    right->addWidget(renewal);
    right->addStretch(1);
    top->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(models);
    buttons->addStretch(1);
    buttons->addWidget(memo);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(paths);
    layout->addLayout(buttons);

    // These five get the Enter handling of eventFilter; the numeric fields are not among them. The
    // casts give the list a single element type, since it mixes line edits and combo boxes.
    for (QWidget* w : {static_cast<QWidget*>(m_comuna), static_cast<QWidget*>(m_tipLoc),
                       static_cast<QWidget*>(m_judet), static_cast<QWidget*>(m_pass1),
                       static_cast<QWidget*>(m_pass2)})
        w->installEventFilter(this);
    // Enter follows this chain as well, through focusNextChild, so a change here also changes
    // where Enter leads. The constants between m_cass and m_pret keep the order in which they were
    // created.
    setTabOrder(m_comuna, m_judet);
    setTabOrder(m_judet, m_tipLoc);
    setTabOrder(m_tipLoc, m_cass);
    setTabOrder(m_pret, m_zile);
}

void TForm4::buildModelsMenu(QPushButton* button) {
    auto* menu = new QMenu(button);
    menu->setObjectName(u"ModeleMenu"_s);
    for (const app::EditableModel& model : app::Administration::editableModels()) {
        QMenu* entry = menu->addMenu(model.caption);
        // Asked while the dialog is built; openModal does not ask again.
        entry->setEnabled(app::Administration::modelAvailable(model));
        QAction* edit = entry->addAction(u"Modifica Modelul"_s);
        QAction* restore = entry->addAction(u"Refa Modelul initial"_s);
        // The outer handler holds its own copy of the model, because the loop's reference may not
        // last until the click. The inner one can refer to that copy.
        connect(edit, &QAction::triggered, this,
                [this, model] { run([this, &model] { m_controller.editModel(model); }); });
        connect(restore, &QAction::triggered, this,
                [this, model] { run([this, &model] { m_controller.restoreModel(model); }); });
    }
    button->setMenu(menu);
}

void TForm4::showSettings() {
    m_comuna->setText(m_admin.commune);
    // An index outside the list leaves the box with no choice, which takeEditedValues later turns
    // into 0.
    m_judet->setCurrentIndex(m_admin.countyIndex);
    m_tipLoc->setCurrentIndex(m_admin.localityTypeIndex);
    showFixed(m_cass, m_admin.cassPercent);
    showFixed(m_baza, m_admin.basePercent);
    showFixed(m_impozit, m_admin.taxPercent);
    showFixed(m_salar, m_admin.minimumWage);
    showFixed(m_pret, m_admin.wheatPrice);
    // A plain count of days, unlike the fixed-point values above, so it does not go through
    // showFixed.
    m_zile->setText(QString::number(m_admin.expiringDays));
    // The paths are read from the controller, not from m_admin, and takeEditedValues does not take
    // them back: the buttons beside them do the changing.
    showPath(m_caleServer, m_controller.serverPathText());
    showPath(m_caleSalvari, m_controller.backupFolderText());
    showPath(m_caleDate, m_controller.localDataFolderText());
}

int TForm4::openModal() {
    // Fills the fields anew at each opening, so they follow changes made to m_admin since the last
    // one.
    showSettings();
    // The dialog object outlives a closing, so what was typed into the password fields last time
    // has to be removed.
    m_pass1->clear();
    m_pass2->clear();
    m_tipLoc->setFocus();
    return exec();
}

void TForm4::takeEditedValues() {
    m_admin.commune = store::AdminSettings::cleanCommune(m_comuna->text());
    // A combo box without a choice reports -1; max turns that into 0, the first entry, so no
    // negative index reaches the settings.
    m_admin.countyIndex = std::max(0, m_judet->currentIndex());
    m_admin.localityTypeIndex = std::max(0, m_tipLoc->currentIndex());
    takeFixed(m_cass, m_admin.cassPercent);
    takeFixed(m_baza, m_admin.basePercent);
    takeFixed(m_impozit, m_admin.taxPercent);
    takeFixed(m_salar, m_admin.minimumWage);
    takeFixed(m_pret, m_admin.wheatPrice);
    // As with the constants, a text that gives no valid number of days keeps the earlier one.
    m_admin.expiringDays =
        store::AdminSettings::typedExpiringDays(m_zile->text()).value_or(m_admin.expiringDays);
}

void TForm4::done(int result) {
    // Whatever way the window closes, the edited values stay in effect for the rest of the run.
    takeEditedValues();
    // This ends exec, so the values are taken before it and the caller of openModal finds them in
    // m_admin on return. The close box and Esc come through here too, by way of reject.
    QDialog::done(result);
}

void TForm4::MemoButClick() {
    // A false answer leaves the dialog open with nothing saved; the field is passed along with its
    // text.
    if (!m_controller.takeExpiringDays(m_zile->text(), m_zile))
        return;
    // The fields must be in m_admin before save is called. accept then reaches done, which takes
    // the same texts a second time.
    takeEditedValues();
    m_controller.save();
    accept();
}

void TForm4::ModiCaleBClick() {
    const auto outcome = m_controller.modifyServerPath();
    // Shown again whatever the outcome, so the label follows the controller even when the path
    // stayed the same.
    showPath(m_caleServer, m_controller.serverPathText());
    if (outcome == app::Administration::Outcome::EndProgram) {
        // The order counts: reject keeps the edits and ends the modal loop, and only then is the
        // program told to end. The hook is tested first because calling an empty std::function
        // throws.
        reject();
        if (endProgram)
            endProgram();
    }
}

void TForm4::DelCaleBClick() {
    const auto outcome = m_controller.clearServerPath(m_caleServer);
    showPath(m_caleServer, m_controller.serverPathText());
    // The same ending as after modifyServerPath: working locally instead of on the server may also
    // need the program to end.
    if (outcome == app::Administration::Outcome::EndProgram) {
        reject();
        if (endProgram)
            endProgram();
    }
}

void TForm4::ModiSaveBClick() {
    // No outcome is read here, so changing the backup folder does not close the dialog, unlike the
    // server path.
    m_controller.modifyBackupFolder();
    showPath(m_caleSalvari, m_controller.backupFolderText());
}

void TForm4::DelSaveBClick() {
    m_controller.clearBackupFolder(m_caleSalvari);
    showPath(m_caleSalvari, m_controller.backupFolderText());
}

void TForm4::SchimbaParolaClick() {
    // Both texts go to the hook as typed, without being compared here. With no hook set, the click
    // does nothing.
    if (changePassword)
        changePassword(m_pass1->text(), m_pass2->text());
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports the main Enter key and the keypad one as two different keys, so both are
        // tested.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter in the second password field does the same as the button, through the same run
            // wrapper.
            if (watched == m_pass2) {
                run([this] { SchimbaParolaClick(); });
                return true;
            }
            if (watched == m_pass1) {
                // Names its target directly, so this step does not depend on the tab order.
                m_pass2->setFocus();
                return true;
            }
            // Enter acts like Tab: from m_comuna to m_judet, then m_tipLoc, then m_cass. Returning
            // true keeps the key from the combo box or line edit and from QDialog's own handling
            // of Enter.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
