#include "ui/contracts/taddcon.h"
#include "store/schema.h"

#include "ui/app/comboboxes.h"
#include "ui/app/guard.h"
#include "ui/contracts/fieldhelpers.h"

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

QDateEdit* dateField(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(u"dd.MM.yyyy"_s);
    d->setDate(QDate::currentDate());
    return d;
}

QString numberText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        QString s = QString::number(v.toDouble(), 'f', 4);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        return s;
    }
    return v.toString();
}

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
    m_tipCon = ui::comboField(contract, "TipCon", 32);
    m_nrCon = new QLineEdit(contract);
    m_nrCon->setObjectName(u"NrCon"_s);
    ui::numeric(m_nrCon, 12);
    m_nrCPer = ui::textField(contract, "NRCPER", 12);
    m_dataCon = dateField(contract, "DataCon");
    m_expira = dateField(contract, "Expira");
    m_nrInreg = new QLineEdit(contract);
    m_nrInreg->setObjectName(u"NrInreg"_s);
    ui::numeric(m_nrInreg, 12);
    m_nrIPer = ui::textField(contract, "NRIPER", 12);
    m_dataInreg = dateField(contract, "DataInreg");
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
    m_nume1 = ui::textField(lessor, "Nume1", 40);
    m_cnp1 = ui::textField(lessor, "CNP1", 13);
    m_adresa1 = ui::textField(lessor, "Adresa1", 80);
    m_loc1 = ui::textField(lessor, "Loc1", 24);
    m_jud1 = ui::comboField(lessor, "Jud1", 24);
    m_jud1->addItems(store::AdminSettings::counties());
    m_mama = ui::textField(lessor, "Mama", 24);
    m_tata = ui::textField(lessor, "Tata", 24);
    m_ciSeria = ui::textField(lessor, "CISeria", 4);
    m_ciNr = ui::textField(lessor, "CINr", 10);
    m_ciPol = ui::textField(lessor, "CIPol", 32);
    m_actP = ui::textField(lessor, "ActP", 240);
    m_telefon = ui::textField(lessor, "Telefon", 25);
    m_email = ui::textField(lessor, "Email", 25, false);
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
    m_nume2 = ui::comboField(lessee, "Nume2", 250);
    m_cnp2 = ui::textField(lessee, "CNP2", 13);
    eg->addRow(u"Numele si prenumele"_s, m_nume2);
    eg->addRow(u"C.N.P./Cod Fiscal"_s, m_cnp2);
    connect(m_nume2, &QComboBox::currentTextChanged, this, &TAddCon::Nume2Change);

    auto* value = new QGroupBox(u"Valoare"_s, this);
    auto* vg = new QGridLayout(value);
    m_valoare = new QLineEdit(value);
    m_valoare->setObjectName(u"Valoare"_s);
    ui::numeric(m_valoare, 12, 4);
    m_tipPlata = ui::comboField(value, "TipPlata", 40);
    m_tipPlata->addItems({u"LEI"_s, u"KG/HA"_s, u"PROCENT"_s, u"EURO"_s, u"USD"_s, u"PRET FIX"_s});
    m_obs = new QPlainTextEdit(value);
    m_obs->setObjectName(u"Obs"_s);
    m_obs->setTabChangesFocus(true);
    m_obs->setMaximumHeight(60);
    connect(m_obs, &QPlainTextEdit::textChanged, this, [this] {
        if (m_obs->toPlainText().size() > 254) {
            m_obs->setPlainText(m_obs->toPlainText().left(254));
            m_obs->moveCursor(QTextCursor::End);
        }
    });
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
    for (QLineEdit* e : {m_nrCon, m_nume1, m_cnp1, m_cnp2, m_nrInreg, m_nrIPer, m_adresa1, m_loc1,
                         m_actP, m_mama, m_tata, m_ciSeria, m_ciNr, m_ciPol, m_telefon, m_email})
        e->clear();
    m_obs->clear();
    m_nume2->blockSignals(true);
    m_nume2->clear();
    ui::FillComboDistinct(m_nume2, m_db, store::schema::Contract, {}, f::NUME2);
    m_nume2->setCurrentIndex(-1);
    m_nume2->setEditText(QString());
    m_nume2->blockSignals(false);
    m_dataCon->setDate(m_checks.today());
    m_dataInreg->setDate(m_checks.today());
    m_valoare->setText(u"0"_s);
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
    const auto str = [&v](QLatin1StringView f) { return v.value(QLatin1String(f)).toString(); };
    if (v.contains(f::TIPCON))
        ui::SelectComboItem(m_tipCon, str(f::TIPCON));
    if (v.contains(f::TIPPLATA))
        ui::SelectComboItem(m_tipPlata, str(f::TIPPLATA));
    if (v.contains(f::JUD1))
        ui::SelectComboItem(m_jud1, str(f::JUD1));
    const std::pair<QLatin1StringView, QLineEdit*> texts[] = {
        {f::NRCPER, m_nrCPer},   {f::NRIPER, m_nrIPer}, {f::NUME1, m_nume1}, {f::CNP1, m_cnp1},
        {f::ADRESA1, m_adresa1}, {f::LOC1, m_loc1},     {f::MAMA, m_mama},   {f::TATA, m_tata},
        {f::CISERIA, m_ciSeria}, {f::CINR, m_ciNr},     {f::CIPOL, m_ciPol}, {f::ACTP, m_actP},
        {f::TELEFON, m_telefon}, {f::EMAIL, m_email},   {f::CNP2, m_cnp2}};
    const std::pair<QLatin1StringView, QLineEdit*> numbers[] = {
        {f::NRCON, m_nrCon}, {f::NRINREG, m_nrInreg}, {f::VALOARE, m_valoare}};
    for (const auto& [field, edit] : numbers)
        if (v.contains(QLatin1String(field)))
            edit->setText(numberText(v.value(QLatin1String(field))));
    const std::pair<QLatin1StringView, QDateEdit*> dates[] = {
        {f::DATACON, m_dataCon}, {f::EXPIRA, m_expira}, {f::DATAINREG, m_dataInreg}};
    for (const auto& [field, edit] : dates)
        if (v.value(QLatin1String(field)).toDate().isValid())
            edit->setDate(v.value(QLatin1String(field)).toDate());
    if (v.contains(f::NUME2)) {
        m_nume2->blockSignals(true);
        m_nume2->setEditText(str(f::NUME2));
        m_nume2->blockSignals(false);
    }
    for (const auto& [field, edit] : texts)
        if (v.contains(QLatin1String(field)))
            edit->setText(str(field));
    if (v.contains(f::OBS))
        m_obs->setPlainText(str(f::OBS));
}

contracts::FieldValues TAddCon::values() const {
    contracts::FieldValues v;
    v.insert(f::TIPCON, m_tipCon->currentText());
    v.insert(f::NRCON, m_nrCon->text());
    v.insert(f::NRCPER, m_nrCPer->text());
    v.insert(f::DATACON, m_dataCon->date());
    v.insert(f::EXPIRA, m_expira->date());
    v.insert(f::NRINREG, m_nrInreg->text());
    v.insert(f::NRIPER, m_nrIPer->text());
    v.insert(f::DATAINREG, m_dataInreg->date());
    v.insert(f::NUME1, m_nume1->text());
    v.insert(f::CNP1, m_cnp1->text());
    v.insert(f::ADRESA1, m_adresa1->text());
    v.insert(f::LOC1, m_loc1->text());
    v.insert(f::JUD1, m_jud1->currentText());
    v.insert(f::MAMA, m_mama->text());
    v.insert(f::TATA, m_tata->text());
    v.insert(f::CISERIA, m_ciSeria->text());
    v.insert(f::CINR, m_ciNr->text());
    v.insert(f::CIPOL, m_ciPol->text());
    v.insert(f::ACTP, m_actP->text());
    v.insert(f::TELEFON, m_telefon->text());
    v.insert(f::EMAIL, m_email->text());
    v.insert(f::NUME2, m_nume2->currentText());
    v.insert(f::CNP2, m_cnp2->text());
    v.insert(f::VALOARE, m_valoare->text());
    v.insert(f::TIPPLATA, m_tipPlata->currentText());
    v.insert(f::OBS, m_obs->toPlainText());
    return v;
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
        m_ui.problemHint(r.message, findChild<QWidget*>(r.control));
        return;
    }
    if (!r.isSaved())
        return;
    m_checked = v;
    m_saved = true;
    accept();
}

void TAddCon::showCleaned(const contracts::FieldValues& v) {
    const std::pair<QLatin1StringView, QLineEdit*> texts[] = {
        {f::NRCPER, m_nrCPer}, {f::NRIPER, m_nrIPer}, {f::NUME1, m_nume1}, {f::TELEFON, m_telefon},
        {f::EMAIL, m_email},   {f::CNP1, m_cnp1},     {f::CNP2, m_cnp2},   {f::ACTP, m_actP}};
    for (const auto& [field, edit] : texts)
        if (v.contains(QLatin1String(field)))
            edit->setText(v.value(QLatin1String(field)).toString());
    for (const auto& [field, edit] :
         {std::pair{f::NRINREG, m_nrInreg}, std::pair{f::VALOARE, m_valoare}})
        if (v.contains(QLatin1String(field)))
            edit->setText(numberText(v.value(QLatin1String(field))));
    if (v.contains(f::TIPCON))
        m_tipCon->setEditText(v.value(f::TIPCON).toString());
    if (v.contains(f::NUME2)) {
        m_nume2->blockSignals(true);
        m_nume2->setEditText(v.value(f::NUME2).toString());
        m_nume2->blockSignals(false);
    }
    if (v.contains(f::OBS) && m_obs->toPlainText() != v.value(f::OBS).toString())
        m_obs->setPlainText(v.value(f::OBS).toString());
}

void TAddCon::Nume2Change(const QString& text) {
    if (m_nume2->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        return;
    if (const std::optional<QString> code = m_checks.codeOfLessee(text))
        m_cnp2->setText(*code);
}
