#include "ui/contracts/taddcon.h"

#include "store/schema.h"
#include "ui/app/guard.h"
#include "ui/widgets/comboboxes.h"
#include "ui/widgets/fieldhelpers.h"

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
    setMinimumWidth(920);

    m_header = ui::editorHeading(u"Adaugare Contract"_s, this);

    auto* contract = new QGroupBox(u"Contract"_s, this);
    auto* cg = new QGridLayout(contract);
    // The fields, one line each: what they hold, their widget and rules (editorfields.h).
    m_tipCon = m_fields.pick(f::TIPCON, contract, "TipCon", 32, Cleaned);
    m_nrCon = m_fields.number(f::NRCON, contract, "NrCon", 12, 0, FieldRule::ClearEmpty);
    m_nrCPer = m_fields.text(f::NRCPER, contract, "NRCPER", 12, Cleaned);
    m_dataCon = m_fields.date(f::DATACON, contract, "DataCon");
    m_expira = m_fields.date(f::EXPIRA, contract, "Expira");
    m_nrInreg = m_fields.number(f::NRINREG, contract, "NrInreg", 12, 0, Blank);
    m_nrIPer = m_fields.text(f::NRIPER, contract, "NRIPER", 12, Blank);
    m_dataInreg = m_fields.date(f::DATAINREG, contract, "DataInreg");
    cg->addWidget(new QLabel(u"Tip Contract"_s, contract), 0, 0);
    cg->addWidget(m_tipCon, 0, 1, 1, 3);
    cg->addWidget(new QLabel(u"Numar contract"_s, contract), 1, 0);
    cg->addWidget(m_nrCon, 1, 1);
    cg->addWidget(new QLabel(u" / "_s, contract), 1, 2);
    cg->addWidget(m_nrCPer, 1, 3);
    cg->addWidget(new QLabel(u"Din data"_s, contract), 2, 0);
    cg->addWidget(m_dataCon, 2, 1);
    cg->addWidget(new QLabel(u"Valabil pana la"_s, contract), 2, 2);
    cg->addWidget(m_expira, 2, 3);
    cg->addWidget(new QLabel(u"Nr. inregistrare"_s, contract), 3, 0);
    cg->addWidget(m_nrInreg, 3, 1);
    cg->addWidget(new QLabel(u" / "_s, contract), 3, 2);
    cg->addWidget(m_nrIPer, 3, 3);
    cg->addWidget(new QLabel(u"Data Inregistrarii"_s, contract), 4, 0);
    cg->addWidget(m_dataInreg, 4, 1);

    auto* lessor = new QGroupBox(u"Arendator"_s, this);
    auto* lg = new QGridLayout(lessor);
    m_nume1 = m_fields.text(f::NUME1, lessor, "Nume1", 40, Blank);
    m_cnp1 = m_fields.text(f::CNP1, lessor, "CNP1", 13, Blank);
    m_adresa1 = m_fields.text(f::ADRESA1, lessor, "Adresa1", 80, FieldRule::ClearEmpty);
    m_loc1 = m_fields.text(f::LOC1, lessor, "Loc1", 24, FieldRule::ClearEmpty);
    m_jud1 = m_fields.pick(f::JUD1, lessor, "Jud1", 24);
    m_jud1->addItems(store::AdminSettings::counties());
    m_mama = m_fields.text(f::MAMA, lessor, "Mama", 24, FieldRule::ClearEmpty);
    m_tata = m_fields.text(f::TATA, lessor, "Tata", 24, FieldRule::ClearEmpty);
    m_ciSeria = m_fields.text(f::CISERIA, lessor, "CISeria", 4, FieldRule::ClearEmpty);
    m_ciNr = m_fields.text(f::CINR, lessor, "CINr", 10, FieldRule::ClearEmpty);
    m_ciPol = m_fields.text(f::CIPOL, lessor, "CIPol", 32, FieldRule::ClearEmpty);
    m_actP = m_fields.text(f::ACTP, lessor, "ActP", 240, Blank);
    m_telefon = m_fields.text(f::TELEFON, lessor, "Telefon", 25, Blank);
    m_email = m_fields.text(f::EMAIL, lessor, "Email", 25, Blank | FieldRule::MixedCase);
    int row = 0;
    const auto pair = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb) {
        lg->addWidget(new QLabel(a, lessor), row, 0);
        lg->addWidget(wa, row, 1);
        if (wb) {
            lg->addWidget(new QLabel(b, lessor), row, 2);
            lg->addWidget(wb, row, 3);
        }
        ++row;
    };
    lg->addWidget(new QLabel(u"Numele si prenumele"_s, lessor), row, 0);
    lg->addWidget(m_nume1, row++, 1, 1, 3);
    pair(u"C.N.P./Cod Fiscal"_s, m_cnp1, u"Telefon"_s, m_telefon);
    lg->addWidget(new QLabel(u"Adresa"_s, lessor), row, 0);
    lg->addWidget(m_adresa1, row++, 1, 1, 3);
    pair(u"Localitatea"_s, m_loc1, u"Judetul"_s, m_jud1);
    pair(u"Mama"_s, m_mama, u"Tata"_s, m_tata);
    pair(u"C.I.Seria"_s, m_ciSeria, u"C.I.Nr."_s, m_ciNr);
    lg->addWidget(new QLabel(u"C.I.Politia"_s, lessor), row, 0);
    lg->addWidget(m_ciPol, row++, 1, 1, 3);
    lg->addWidget(new QLabel(u"Act de Proprietate"_s, lessor), row, 0);
    lg->addWidget(m_actP, row++, 1, 1, 3);
    lg->addWidget(new QLabel(u"Email"_s, lessor), row, 0);
    lg->addWidget(m_email, row++, 1, 1, 3);
    lg->setColumnStretch(1, 3);
    lg->setColumnStretch(3, 2);
    lg->setRowStretch(row, 1);

    auto* lessee = new QGroupBox(u"Arendas"_s, this);
    auto* eg = new QFormLayout(lessee);
    m_nume2 = m_fields.typed(f::NUME2, lessee, "Nume2", 250, Cleaned);
    m_cnp2 = m_fields.text(f::CNP2, lessee, "CNP2", 13, Blank);
    eg->addRow(u"Numele si prenumele"_s, m_nume2);
    eg->addRow(u"C.N.P./Cod Fiscal"_s, m_cnp2);
    connect(m_nume2, &QComboBox::currentTextChanged, this, &TAddCon::Nume2Change);

    auto* value = new QGroupBox(u"Valoare"_s, this);
    auto* vg = new QGridLayout(value);
    m_valoare = m_fields.number(f::VALOARE, value, "Valoare", 12, 4,
                                FieldRule::Cleaned | FieldRule::ClearZero);
    m_tipPlata = m_fields.pick(f::TIPPLATA, value, "TipPlata", 40);
    m_tipPlata->addItems({u"LEI"_s, u"KG/HA"_s, u"PROCENT"_s, u"EURO"_s, u"USD"_s, u"PRET FIX"_s});
    m_obs = m_fields.memo(f::OBS, value, "Obs", 254, Blank);
    m_obs->setMaximumHeight(60);
    vg->addWidget(new QLabel(u"Valoare Contract"_s, value), 0, 0);
    vg->addWidget(m_valoare, 0, 1);
    vg->addWidget(m_tipPlata, 0, 2);
    vg->addWidget(new QLabel(u"Observatii"_s, value), 1, 0);
    vg->addWidget(m_obs, 1, 1, 1, 2);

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
    for (QWidget* w : findChildren<QLineEdit*>())
        if (w != m_tipCon->lineEdit())
            enter->watch(w);
    for (QWidget* w : {static_cast<QWidget*>(m_jud1), static_cast<QWidget*>(m_nume2),
                       static_cast<QWidget*>(m_tipPlata), static_cast<QWidget*>(m_dataCon),
                       static_cast<QWidget*>(m_expira), static_cast<QWidget*>(m_dataInreg)})
        enter->watch(w);
}

void TAddCon::ClearContractFields() {
    m_fields.clear();
    m_nume2->blockSignals(true);
    m_nume2->clear();
    ui::FillComboDistinct(m_nume2, m_db, store::schema::Contract, {}, f::NUME2);
    m_nume2->setCurrentIndex(-1);
    m_nume2->setEditText(QString());
    m_nume2->blockSignals(false);
    m_dataCon->setDate(m_checks.today());
    m_dataInreg->setDate(m_checks.today());
    m_tipPlata->setCurrentIndex(0);
    m_jud1->setCurrentIndex(m_admin.countyIndex);
}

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
        if (m_tipCon->count() == 1 && m_tipCon->itemText(0) == "ARENDA"_L1)
            m_tipCon->setCurrentIndex(0);
        m_nrCon->clear();
        m_nrCPer->clear();
        setValues(m_checks.rememberedValues());
    } else {
        m_header->setText(u"Modificare Contract"_s);
    }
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
        ClearContractFields();
        load(loaded);
    }
    if (!EditContract(id))
        return std::nullopt;
    return m_checked;
}

void TAddCon::MemoButClick() {
    contracts::FieldValues v = values();
    const contracts::SaveResult r = m_checks.save(v, m_id, m_header->text());
    showCleaned(v);
    if (r.outcome == contracts::SaveResult::Outcome::Refused) {
        m_ui.problemHint(r.message, m_fields.widget(r.field));
        return;
    }
    if (!r.isSaved())
        return;
    m_checked = v;
    m_saved = true;
    accept();
}

void TAddCon::showCleaned(const contracts::FieldValues& v) {
    m_fields.showCleaned(v);
}

void TAddCon::Nume2Change(const QString& text) {
    if (m_nume2->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        return;
    if (const std::optional<QString> code = m_checks.codeOfLessee(text))
        m_cnp2->setText(*code);
}
