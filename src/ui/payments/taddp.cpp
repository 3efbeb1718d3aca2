/*
 * Modal dialog that adds or changes one payment. The kind of document decides whether the product
 * fields show and which number is proposed, a remembered product fills in unit and price, and
 * quantity with price gives the amount. Because these steps overwrite each other's fields through
 * signals, reset and load fill the fields in a fixed order and block some signals. For a new
 * payment prepare calls reset; for a change edit calls reset and then load before the dialog is
 * shown. MemoButClick passes the values to m_checks and keeps them in m_values once they are
 * accepted.
 */
#include "ui/payments/taddp.h"

#include "payments/amountdue.h"
#include "platform/interaction.h"
#include "store/schema.h"
#include "ui/widgets/comboboxes.h"
#include "ui/widgets/fieldhelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;
using ui::FieldRule;

namespace {

// Pairs each value with its field key, for load and for writing checked values back. It is the
// reverse of TAddP::values(), so a new field must be added to both. kindIndex is left out because
// values() derives it from the kind's text.
QVariantMap fieldsOf(const payments::PaymentValues& v) {
    return {{f::DATAP, v.date},     {f::DOCJUS, v.kind},    {f::NRP, v.number},
            {f::ANAFERENT, v.year}, {f::PRODUS, v.product}, {f::UM, v.unit},
            {f::PRETU, v.price},    {f::BUC, v.quantity},   {f::PLATA, v.amount}};
}

} // namespace

// `checks` and `ui` are kept by reference and must outlive the dialog.
TAddP::TAddP(payments::PaymentChecks& checks, platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_checks(checks)
    , m_ui(ui) {
    setObjectName(u"TAddP"_s);
    setWindowTitle(u"Plati"_s);
    setModal(true);
    m_heading = ui::editorHeading(u"Adaugare Plata"_s, this);
    m_heading->setObjectName(u"Label2"_s);

    // The fields in the order Enter moves through them, each beside its caption.
    auto* topBox = new QWidget(this);
    auto* top = new QGridLayout(topBox);
    // The product fields have a group box of their own so that DocJusChange can show or hide them,
    // captions included, in one call.
    m_panel = new QGroupBox(this);
    m_panel->setObjectName(u"Panel1"_s);
    auto* pg = new QGridLayout(m_panel);
    auto* bottomBox = new QWidget(this);
    auto* bottom = new QGridLayout(bottomBox);
    for (QGridLayout* g : {top, bottom})
        g->setContentsMargins(0, 0, 0, 0);
    m_date = m_fields.date(f::DATAP, {top, 0, 0, u"Data platii"_s}, "DataP");
    m_kind = m_fields.typed(f::DOCJUS, {top, 1, 0, u"Document justificativ"_s}, "DocJus", 40);
    m_number = m_fields.text(f::NRP, {top, 2, 0, u"Numarul"_s}, "NRP", 12, FieldRule::Cleaned);
    m_year = m_fields.pick(f::ANAFERENT, {top, 3, 0, u"Plata pentru anul"_s}, "Anul", 4);
    m_product = m_fields.typed(f::PRODUS, {pg, 0, 0, u"Denumire produs"_s}, "Produs", 32,
                               FieldRule::Cleaned);
    m_unit = m_fields.typed(f::UM, {pg, 1, 0, u"U.M."_s}, "UM", 5, FieldRule::Cleaned);
    m_quantity =
        m_fields.number(f::BUC, {pg, 2, 0, u"Cantitatea"_s}, "BUC", 8, 2, FieldRule::Cleaned);
    m_price =
        m_fields.number(f::PRETU, {pg, 3, 0, u"Pret unitar"_s}, "PretU", 8, 2, FieldRule::Cleaned);
    m_amount = m_fields.number(f::PLATA, {bottom, 0, 0, u"Total platit (lei)"_s}, "Plata", 8, 2,
                               FieldRule::Cleaned);
    // The three grids are separate layouts, so each gets the same minimum caption width to keep
    // the inputs roughly in one column.
    for (QGridLayout* g : {top, pg, bottom}) {
        g->setColumnMinimumWidth(0, 150);
        g->setColumnStretch(1, 1);
    }

    m_kind->addItems(payments::documentKinds());
    // The kinds show whole ("DISPOZITIE DE PLATA"), not scrolled to their end.
    qsizetype longest = 0;
    for (const QString& kind : payments::documentKinds())
        longest = std::max(longest, kind.size());
    // Two characters are added as slack: a longest kind of 19 characters, such as the one named
    // above, asks for room for 21.
    m_kind->setMinimumContentsLength(int(longest) + 2);
    ui::numeric(m_year->lineEdit(), 4);

    auto* enter = new ui::EnterMovesOn(this);
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_date, m_kind, m_kind->lineEdit(), m_number, m_year, m_year->lineEdit(), m_product,
             m_product->lineEdit(), m_unit, m_unit->lineEdit(), m_quantity, m_price, m_amount})
        enter->watch(w);

    QHBoxLayout* buttons = ui::saveAndCancelButtons(this, m_ui, [this] { MemoButClick(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(topBox);
    layout->addWidget(m_panel);
    layout->addWidget(bottomBox);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for, so it grows and shrinks as the product box is
    // shown or hidden, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The amount has no handler, so a typed amount stays until the quantity or the price changes.
    // The kind and product handlers run at each edit of the text, not only when a list item is
    // chosen.
    connect(m_kind, &QComboBox::currentTextChanged, this, &TAddP::DocJusChange);
    connect(m_product, &QComboBox::currentTextChanged, this, &TAddP::ProdusChange);
    connect(m_quantity, &QLineEdit::textChanged, this, &TAddP::AmountFromProducts);
    connect(m_price, &QLineEdit::textChanged, this, &TAddP::AmountFromProducts);
}

void TAddP::reset(const QString& balance) {
    m_balance = balance;
    m_year->clear();
    m_year->addItems(payments::yearChoices(QDate::currentDate().year()));
    m_year->setCurrentIndex(0);
    m_date->setDate(QDate::currentDate());
    {
        // Blocked so that DocJusChange runs exactly once, by the call below, whether or not the
        // kind was already the selected one.
        const QSignalBlocker block(m_kind);
        m_kind->setCurrentIndex(int(payments::Kind::Dispozitie));
        m_kind->lineEdit()->setCursorPosition(0);
    }
    DocJusChange();
    m_panel->hide();
    for (const auto& [combo, items] :
         {std::pair{m_product, m_checks.usedProducts()}, std::pair{m_unit, m_checks.usedUnits()}}) {
        // Clearing and refilling would otherwise run ProdusChange with passing texts. Filling an
        // empty combo box selects its first item, so the index and the text are cleared afterwards
        // to begin with no product and no unit.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    m_quantity->setText(u"0"_s);
    m_price->setText(u"0"_s);
    // Set last, because a change of quantity or price above runs AmountFromProducts, which would
    // overwrite the balance.
    m_amount->setText(balance);
}

// Expects reset to have run before: the year list is compared with the one reset filled in, and
// fields such as the product lists are not prepared here.
void TAddP::load(const payments::PaymentValues& v) {
    // A year older than the list offers joins it, so the row keeps its own year.
    const QStringList years = payments::yearChoices(QDate::currentDate().year(), v.year);
    // yearChoices is asked again with the row's year. A longer list than the box holds means that
    // year was missing, and it is taken from the end of the list.
    if (years.size() > m_year->count())
        m_year->addItem(years.last());
    // The stored kind shows or hides the product fields and proposes a number, which the row's
    // own values then overwrite, the amount last.
    {
        const QSignalBlocker block(m_kind);
        m_kind->setEditText(v.kind);
        m_kind->lineEdit()->setCursorPosition(0);
    }
    DocJusChange();
    m_fields.show(fieldsOf(v));
}

// Numbers stay as the text the user sees; nothing is converted or checked here. The product fields
// are read even while their box is hidden.
payments::PaymentValues TAddP::values() const {
    const QVariantMap m = m_fields.values();
    payments::PaymentValues v;
    v.kind = m.value(f::DOCJUS).toString();
    v.kindIndex = int(payments::documentKinds().indexOf(v.kind)); // -1 for a typed kind
    v.number = m.value(f::NRP).toString();
    v.date = m.value(f::DATAP).toDate();
    v.year = m.value(f::ANAFERENT).toString();
    v.product = m.value(f::PRODUS).toString();
    v.unit = m.value(f::UM).toString();
    v.price = m.value(f::PRETU).toString();
    v.quantity = m.value(f::BUC).toString();
    v.amount = m.value(f::PLATA).toString();
    return v;
}

void TAddP::prepare(const QString& caption, bool adding) {
    m_saved = false;
    m_adding = adding;
    m_heading->setText(caption);
    // Uses the balance last given to edit or reset, which is empty if neither has run. When
    // changing a row the fields are left alone, so they must be filled before this call.
    if (adding)
        reset(m_balance);
    m_year->setFocus();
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
    // Adding needs no reset here, since prepare does it. A change without a loaded row opens on
    // the reset fields, with the balance as the amount, and is still checked as a change.
    if (!adding) {
        reset(balance);
        if (loaded)
            load(*loaded);
    }
    if (!Execute(adding ? u"Adaugare Plata"_s : u"Modificare Plata"_s, adding))
        return std::nullopt;
    return m_values;
}

// The text must equal a listed kind exactly; a partly typed or free text gives index -1, which
// hides the product box. The number is replaced only when one is proposed for that index,
// otherwise it stays.
void TAddP::DocJusChange() {
    const int index = int(payments::documentKinds().indexOf(m_kind->currentText()));
    m_panel->setVisible(index == int(payments::Kind::Produse));
    if (const std::optional<QString> number = m_checks.proposedNumber(index))
        m_number->setText(*number);
}

// An unknown product leaves unit and price as they are. For a remembered one, the new price text
// in turn runs AmountFromProducts, so the amount follows without a call here.
void TAddP::ProdusChange() {
    if (const std::optional<payments::Product> p =
            m_checks.rememberedProduct(m_product->currentText())) {
        m_unit->setEditText(p->unit);
        m_price->setText(p->price);
    }
}

// Replaces the amount each time, also one typed by hand.
void TAddP::AmountFromProducts() {
    m_amount->setText(payments::PaymentChecks::productAmount(m_quantity->text(), m_price->text()));
}

void TAddP::MemoButClick() {
    payments::PaymentValues v = values();
    const contracts::SaveResult r = m_checks.save(v, m_adding);
    // The fields show what the checks made of them; the amount stays as it was computed.
    QVariantMap cleaned = fieldsOf(v);
    // For a payment not in products, the four product fields are taken out of the map, so the
    // write-back leaves their hidden inputs untouched.
    if (!v.inProducts())
        for (QLatin1StringView field : {f::PRODUS, f::UM, f::PRETU, f::BUC})
            cleaned.remove(field);
    {
        // Writing back a quantity or price in another form would otherwise run AmountFromProducts
        // and replace an amount the user had typed over the computed one.
        const QSignalBlocker quantity(m_quantity), price(m_price);
        if (!m_fields.takeChecked(r, cleaned, m_ui))
            return;
    }
    // Reached only after the checks passed. On failure the dialog stays open and m_values keeps
    // its earlier content, which edit does not return unless m_saved is set.
    m_values = v;
    m_saved = true;
    accept();
}
