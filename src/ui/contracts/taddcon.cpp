/*
 * Builds the modal contract editor and carries one edit from loaded values to checked ones. The
 * constructor registers the inputs with m_fields under their column names, so clearing, showing
 * and reading go through that one object. edit() fills the type list, prepares the fields of an
 * existing contract and hands over to EditContract(), which prepares a new one itself and keeps
 * the lessee lookup open around exec(). The save button leads to MemoButClick(), which puts the
 * values through m_checks and keeps them in m_checked; edit() returns them only after a successful
 * save.
 */
#include "ui/contracts/taddcon.h"

#include "store/schema.h"
#include "ui/widgets/comboboxes.h"
#include "ui/widgets/fieldhelpers.h"
#include "ui/widgets/guard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace f = store::schema::f;

using namespace Qt::Literals::StringLiterals;

namespace {
using ui::FieldRule;
constexpr ui::FieldRules Cleaned = FieldRule::Cleaned;
constexpr ui::FieldRules Blank = FieldRule::Cleaned | FieldRule::ClearEmpty;
} // namespace

TAddCon::TAddCon(contracts::ContractChecks& checks, store::Database& db,
                 const store::AdminSettings& admin, platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_checks(checks)
    , m_db(db)
    , m_admin(admin)
    , m_ui(ui) {
    setObjectName(u"TAddCon"_s);
    setWindowTitle(u"Contract de Arenda"_s);
    setModal(true);

    m_header = ui::editorHeading(u"Adaugare Contract"_s, this);

    auto* contract = new QGroupBox(u"Contract"_s, this);
    auto* cg = new QGridLayout(contract);
    // The fields, one line each: what they hold, their widget and rules (editorfields.h).
    m_tipCon = m_fields.pick(f::TIPCON, {cg, 0, 0, u"Tip Contract"_s, 3}, "TipCon", 32, Cleaned);
    m_nrCon = m_fields.number(f::NRCON, {cg, 1, 0, u"Numar contract"_s}, "NrCon", 12, 0,
                              FieldRule::ClearEmpty);
    m_nrCPer = m_fields.text(f::NRCPER, {cg, 1, 2, u" / "_s}, "NRCPER", 12, Cleaned);
    m_dataCon = m_fields.date(f::DATACON, {cg, 2, 0, u"Din data"_s}, "DataCon");
    QDateEdit* expira = m_fields.date(f::EXPIRA, {cg, 2, 2, u"Valabil pana la"_s}, "Expira");
    m_fields.number(f::NRINREG, {cg, 3, 0, u"Nr. inregistrare"_s}, "NrInreg", 12, 0, Blank);
    m_fields.text(f::NRIPER, {cg, 3, 2, u" / "_s}, "NRIPER", 12, Blank);
    m_dataInreg = m_fields.date(f::DATAINREG, {cg, 4, 0, u"Data Inregistrarii"_s}, "DataInreg");

    auto* lessor = new QGroupBox(u"Arendator"_s, this);
    auto* lg = new QGridLayout(lessor);
    m_fields.text(f::NUME1, {lg, 0, 0, u"Numele si prenumele"_s, 3}, "Nume1", 40, Blank);
    m_fields.text(f::CNP1, {lg, 1, 0, u"C.N.P./Cod Fiscal"_s}, "CNP1", 13, Blank);
    // Created in reading order: Enter and Tab follow the order of creation.
    m_fields.text(f::TELEFON, {lg, 1, 2, u"Telefon"_s}, "Telefon", 25, Blank);
    m_fields.text(f::ADRESA1, {lg, 2, 0, u"Adresa"_s, 3}, "Adresa1", 80, FieldRule::ClearEmpty);
    m_fields.text(f::LOC1, {lg, 3, 0, u"Localitatea"_s}, "Loc1", 24, FieldRule::ClearEmpty);
    m_jud1 = m_fields.pick(f::JUD1, {lg, 3, 2, u"Judetul"_s}, "Jud1", 24);
    m_jud1->addItems(store::AdminSettings::counties());
    m_fields.text(f::MAMA, {lg, 4, 0, u"Mama"_s}, "Mama", 24, FieldRule::ClearEmpty);
    m_fields.text(f::TATA, {lg, 4, 2, u"Tata"_s}, "Tata", 24, FieldRule::ClearEmpty);
    m_fields.text(f::CISERIA, {lg, 5, 0, u"C.I.Seria"_s}, "CISeria", 4, FieldRule::ClearEmpty);
    m_fields.text(f::CINR, {lg, 5, 2, u"C.I.Nr."_s}, "CINr", 10, FieldRule::ClearEmpty);
    m_fields.text(f::CIPOL, {lg, 6, 0, u"C.I.Politia"_s, 3}, "CIPol", 32, FieldRule::ClearEmpty);
    m_fields.text(f::ACTP, {lg, 7, 0, u"Act de Proprietate"_s, 3}, "ActP", 240, Blank);
    m_fields.text(f::EMAIL, {lg, 8, 0, u"Email"_s, 3}, "Email", 25, Blank | FieldRule::MixedCase);
    // Captions stand in columns 0 and 2 and their fields in 1 and 3, so the spare width goes to
    // the fields, shared 3 to 2.
    lg->setColumnStretch(1, 3);
    lg->setColumnStretch(3, 2);
    // Row 9 lies below the last field row and takes the spare height, which keeps the fields
    // together at the top of the box.
    lg->setRowStretch(9, 1);

    auto* lessee = new QGroupBox(u"Arendas"_s, this);
    auto* eg = new QFormLayout(lessee);
    m_nume2 = m_fields.typed(f::NUME2, lessee, "Nume2", 250, Cleaned);
    m_cnp2 = m_fields.text(f::CNP2, lessee, "CNP2", 13, Blank);
    eg->addRow(u"Numele si prenumele"_s, m_nume2);
    eg->addRow(u"C.N.P./Cod Fiscal"_s, m_cnp2);
    // The lessee's code follows a chosen item, or a name typed out in full; never the item
    // that inline completion proposes while typing.
    connect(m_nume2->lineEdit(), &QLineEdit::textEdited, this,
            [this] { Nume2Change(m_nume2->lineEdit()->text()); });
    // Like textEdited, activated comes only from the user's action. Showing a stored contract sets
    // the name by code, so it does not replace the stored code with the looked-up one.
    connect(m_nume2, &QComboBox::activated, this,
            [this](int index) { Nume2Change(m_nume2->itemText(index)); });

    auto* value = new QGroupBox(u"Valoare"_s, this);
    auto* vg = new QGridLayout(value);
    m_fields.number(f::VALOARE, {vg, 0, 0, u"Valoare Contract"_s}, "Valoare", 12, 4,
                    FieldRule::Cleaned | FieldRule::ClearZero);
    m_tipPlata = m_fields.pick(f::TIPPLATA, {vg, 0, 2, {}}, "TipPlata", 40);
    // The order matters: ClearContractFields() selects index 0, so a new contract starts with LEI.
    m_tipPlata->addItems({u"LEI"_s, u"KG/HA"_s, u"PROCENT"_s, u"EURO"_s, u"USD"_s, u"PRET FIX"_s});
    QPlainTextEdit* obs = m_fields.memo(f::OBS, {vg, 1, 0, u"Observatii"_s, 2}, "Obs", 254, Blank);
    obs->setMaximumHeight(60);

    QHBoxLayout* buttons = ui::saveAndCancelButtons(this, m_ui, [this] { MemoButClick(); });

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(contract);
    left->addWidget(lessee);
    left->addWidget(value);
    columns->addLayout(left, 1);
    columns->addWidget(lessor, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    auto* enter = new ui::EnterMovesOn(this);
    // The search is recursive and also finds the line edits inside editable combo boxes. The one
    // of m_tipCon is left out, and m_tipCon is not in the second list either, so the type field is
    // not watched.
    for (QWidget* w : findChildren<QLineEdit*>())
        if (w != m_tipCon->lineEdit())
            enter->watch(w);
    for (QWidget* w : {static_cast<QWidget*>(m_jud1), static_cast<QWidget*>(m_nume2),
                       static_cast<QWidget*>(m_tipPlata), static_cast<QWidget*>(m_dataCon),
                       static_cast<QWidget*>(expira), static_cast<QWidget*>(m_dataInreg)})
        enter->watch(w);
}

// Brings the fields to their starting state: emptied first, then today's dates, the first kind of
// payment and the county from the settings. For an existing contract edit() calls it before
// load(), whose values then go over these defaults.
void TAddCon::ClearContractFields() {
    m_fields.clear();
    // The combo box stays silent while its list is rebuilt, so nothing reacts to the passing texts
    // and indexes.
    m_nume2->blockSignals(true);
    m_nume2->clear();
    ui::FillComboDistinct(m_nume2, m_db, store::schema::Contract, {}, f::NUME2);
    // Filling an empty combo box can make its first item current; without these two steps a new
    // contract could open with the first lessee of the list.
    m_nume2->setCurrentIndex(-1);
    m_nume2->setEditText(QString());
    m_nume2->blockSignals(false);
    m_dataCon->setDate(m_checks.today());
    m_dataInreg->setDate(m_checks.today());
    m_tipPlata->setCurrentIndex(0);
    m_jud1->setCurrentIndex(m_admin.countyIndex);
}

// Has to run before EditContract(), which looks at the number of items to decide how the type
// field starts.
void TAddCon::setTypes(const QStringList& types) {
    m_tipCon->clear();
    m_tipCon->addItems(types);
}

void TAddCon::load(const contracts::FieldValues& v) {
    setValues(v);
}

void TAddCon::setValues(const contracts::FieldValues& v) {
    m_fields.show(v);
}

contracts::FieldValues TAddCon::values() const {
    return m_fields.values();
}

// Runs the dialog once and answers with m_saved, which is reset here so that a cancelled edit does
// not report the success of an earlier one. The fields of an existing contract must be filled
// beforehand, as edit() does; those of a new one are filled here.
bool TAddCon::EditContract(const QString& id) {
    m_saved = false;
    m_id = id;
    if (id == store::schema::NewRecordId) {
        m_header->setText(u"Adaugare Contract"_s);
        ClearContractFields();
        if (m_tipCon->count() == 0)
            m_tipCon->addItem(u"ARENDA"_s);
        else
            m_tipCon->setEditText(QString());
        // ARENDA is preselected only when it is the sole type. An empty list gets it just above,
        // so it ends with one item, selected; a list of two types leaves the field blank.
        if (m_tipCon->count() == 1 && m_tipCon->itemText(0) == "ARENDA"_L1)
            m_tipCon->setCurrentIndex(0);
        m_nrCon->clear();
        m_nrCPer->clear();
        // Comes after the clearing steps, since it lays the remembered values over the blanks and
        // defaults.
        setValues(m_checks.rememberedValues());
    } else {
        m_header->setText(u"Modificare Contract"_s);
    }
    // Nume2Change() asks for codes while the dialog is up, so the lookup is opened before exec()
    // and closed after it, whether the edit was saved or cancelled.
    m_checks.openLesseeLookup();
    m_tipCon->setFocus();
    exec();
    m_checks.closeLesseeLookup();
    return m_saved;
}

std::optional<contracts::FieldValues>
TAddCon::edit(const QString& id, const contracts::FieldValues& loaded, const QStringList& types) {
    setTypes(types);
    if (id != store::schema::NewRecordId) {
        // Clearing has to come before load(), or it would wipe the loaded values. A new contract
        // skips this block because EditContract() clears the fields itself.
        ClearContractFields();
        load(loaded);
    }
    if (!EditContract(id))
        return std::nullopt;
    return m_checked;
}

// Reads the fields, has them checked and closes the dialog only if takeChecked() agrees. On a
// refusal it returns before m_checked and m_saved are touched, so the dialog stays open for
// another try.
void TAddCon::MemoButClick() {
    contracts::FieldValues v = values();
    const contracts::SaveResult r = m_checks.save(v, m_id, m_header->text());
    if (!m_fields.takeChecked(r, v, m_ui))
        return;
    m_checked = v;
    m_saved = true;
    accept();
}

// Fills in the lessee's code only when the whole name is in the list, upper and lower case
// included. With ABCD in the list, typing ABC returns early and leaves the code as it is; the
// final D starts the lookup. A name without a known code also leaves the field alone.
void TAddCon::Nume2Change(const QString& text) {
    if (m_nume2->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        return;
    if (const std::optional<QString> code = m_checks.codeOfLessee(text))
        m_cnp2->setText(*code);
}
