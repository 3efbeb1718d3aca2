#include "ui/payments/taddp.h"

#include "payments/amountdue.h"
#include "platform/interaction.h"
#include "ui/app/comboboxes.h"
#include "ui/contracts/fieldhelpers.h"
#include "ui/payments/editorfields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using ui::EditorField;
using Kind = EditorField::Kind;

namespace {

const QList<EditorField>& documentFields() {
    static const QList<EditorField> fields{
        {"DataP", "Data platii", Kind::Date},
        {"DocJus", "Document justificativ", Kind::Combo, 40},
        {"NRP", "Numarul", Kind::Text, 12},
        {"Anul", "Plata pentru anul", Kind::Combo, 4},
    };
    return fields;
}

const QList<EditorField>& productFields() {
    static const QList<EditorField> fields{
        {"Produs", "Denumire produs", Kind::Combo, 32},
        {"UM", "U.M.", Kind::Combo, 5},
        {"BUC", "Cantitatea", Kind::Number, 8, 2},
        {"PretU", "Pret unitar", Kind::Number, 8, 2},
    };
    return fields;
}

const QList<EditorField>& amountFields() {
    static const QList<EditorField> fields{
        {"Plata", "Total platit (lei)", Kind::Number, 8, 2},
    };
    return fields;
}

} // namespace

TAddP::TAddP(payments::PaymentChecks& checks, platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_checks(checks)
    , m_ui(ui) {
    setObjectName(u"TAddP"_s);
    setWindowTitle(u"Plati"_s);
    setModal(true);
    m_heading = ui::editorHeading(u"Adaugare Plata"_s, this);
    m_heading->setObjectName(u"Label2"_s);

    auto* enter = new ui::EnterMovesOn(this);
    auto* top = new QGridLayout;
    m_fields = ui::buildEditorFields(this, top, documentFields(), enter);
    m_panel = new QGroupBox(this);
    m_panel->setObjectName(u"Panel1"_s);
    auto* pg = new QGridLayout(m_panel);
    m_fields.insert(ui::buildEditorFields(m_panel, pg, productFields(), enter));
    auto* bottom = new QGridLayout;
    m_fields.insert(ui::buildEditorFields(this, bottom, amountFields(), enter));
    for (QGridLayout* g : {top, pg, bottom}) {
        g->setColumnMinimumWidth(0, 150);
        g->setColumnStretch(1, 1);
    }

    field<QComboBox>("DocJus")->addItems(payments::documentKinds());
    field<QComboBox>("Anul")->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), this));

    QHBoxLayout* buttons = ui::saveAndCancelButtons(this, m_ui, [this] { MemoButClick(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(top);
    layout->addWidget(m_panel);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(field<QComboBox>("DocJus"), &QComboBox::currentTextChanged, this, &TAddP::DocJusChange);
    connect(field<QComboBox>("Produs"), &QComboBox::currentTextChanged, this, &TAddP::ProdusChange);
    connect(field<QLineEdit>("BUC"), &QLineEdit::textChanged, this, &TAddP::AmountFromProducts);
    connect(field<QLineEdit>("PretU"), &QLineEdit::textChanged, this, &TAddP::AmountFromProducts);
}

void TAddP::reset(const QString& balance) {
    m_balance = balance;
    auto* year = field<QComboBox>("Anul");
    year->clear();
    year->addItems(payments::yearChoices(QDate::currentDate().year()));
    year->setCurrentIndex(0);
    field<QDateEdit>("DataP")->setDate(QDate::currentDate());
    auto* kind = field<QComboBox>("DocJus");
    {
        const QSignalBlocker block(kind);
        kind->setCurrentIndex(int(payments::Kind::Dispozitie));
    }
    DocJusChange();
    m_panel->hide();
    for (const auto& [name, items] :
         {std::pair{"Produs", m_checks.usedProducts()}, std::pair{"UM", m_checks.usedUnits()}}) {
        auto* combo = field<QComboBox>(name);
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    field<QLineEdit>("BUC")->setText(u"0"_s);
    field<QLineEdit>("PretU")->setText(u"0"_s);
    field<QLineEdit>("Plata")->setText(balance);
}

void TAddP::load(const payments::PaymentValues& v) {
    auto* year = field<QComboBox>("Anul");
    const QStringList years = payments::yearChoices(QDate::currentDate().year(), v.year);
    if (years.size() > year->count())
        year->addItem(years.last());
    ui::SelectComboItem(year, v.year);
    field<QDateEdit>("DataP")->setDate(v.date);
    auto* kind = field<QComboBox>("DocJus");
    {
        const QSignalBlocker block(kind);
        ui::SelectComboItem(kind, v.kind);
        kind->setEditText(v.kind);
    }
    DocJusChange();
    field<QLineEdit>("NRP")->setText(v.number);
    field<QComboBox>("Produs")->setEditText(v.product);
    field<QComboBox>("UM")->setEditText(v.unit);
    field<QLineEdit>("PretU")->setText(v.price);
    field<QLineEdit>("BUC")->setText(v.quantity);
    field<QLineEdit>("Plata")->setText(v.amount);
}

payments::PaymentValues TAddP::values() const {
    payments::PaymentValues v;
    v.kind = field<QComboBox>("DocJus")->currentText();
    v.kindIndex = int(payments::documentKinds().indexOf(v.kind)); // -1 for a typed kind
    v.number = field<QLineEdit>("NRP")->text();
    v.date = field<QDateEdit>("DataP")->date();
    v.year = field<QComboBox>("Anul")->currentText();
    v.product = field<QComboBox>("Produs")->currentText();
    v.unit = field<QComboBox>("UM")->currentText();
    v.price = field<QLineEdit>("PretU")->text();
    v.quantity = field<QLineEdit>("BUC")->text();
    v.amount = field<QLineEdit>("Plata")->text();
    return v;
}

void TAddP::prepare(const QString& caption, bool adding) {
    m_saved = false;
    m_adding = adding;
    m_heading->setText(caption);
    if (adding)
        reset(m_balance);
    field<QComboBox>("Anul")->setFocus();
}

bool TAddP::Execute(const QString& caption, bool adding) {
    prepare(caption, adding);
    exec();
    return m_saved;
}

std::optional<payments::PaymentValues>
TAddP::edit(bool adding, const std::optional<payments::PaymentValues>& loaded,
            const QString& balance) {
    m_balance = balance;
    if (!adding) {
        reset(balance);
        if (loaded)
            load(*loaded);
    }
    if (!Execute(adding ? u"Adaugare Plata"_s : u"Modificare Plata"_s, adding))
        return std::nullopt;
    return m_values;
}

void TAddP::DocJusChange() {
    const int index =
        int(payments::documentKinds().indexOf(field<QComboBox>("DocJus")->currentText()));
    m_panel->setVisible(index == int(payments::Kind::Produse));
    if (const std::optional<QString> number = m_checks.proposedNumber(index))
        field<QLineEdit>("NRP")->setText(*number);
}

void TAddP::ProdusChange() {
    if (const std::optional<payments::Product> p =
            m_checks.rememberedProduct(field<QComboBox>("Produs")->currentText())) {
        field<QComboBox>("UM")->setEditText(p->unit);
        field<QLineEdit>("PretU")->setText(p->price);
    }
}

void TAddP::AmountFromProducts() {
    field<QLineEdit>("Plata")->setText(payments::PaymentChecks::productAmount(
        field<QLineEdit>("BUC")->text(), field<QLineEdit>("PretU")->text()));
}

void TAddP::MemoButClick() {
    payments::PaymentValues v = values();
    const contracts::SaveResult r = m_checks.save(v, m_adding);
    // The fields show what the checks made of them.
    field<QLineEdit>("NRP")->setText(v.number);
    if (v.inProducts()) {
        const QSignalBlocker b1(field<QLineEdit>("PretU")), b2(field<QLineEdit>("BUC"));
        field<QLineEdit>("PretU")->setText(v.price);
        field<QLineEdit>("BUC")->setText(v.quantity);
        field<QComboBox>("UM")->setEditText(v.unit);
    }
    field<QLineEdit>("Plata")->setText(v.amount);
    if (!r.isSaved()) {
        m_ui.problemHint(r.message, m_fields.value(r.control));
        return;
    }
    m_values = v;
    m_saved = true;
    accept();
}
