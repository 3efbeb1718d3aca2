/*
 * Modal dialog for one amount due, where each change in an input recalculates the fields after it.
 * A new unit shows or hides the price and proposes one, unit and price together give the gross,
 * and the gross gives the base, tax, contribution and net. The steps are chained by the
 * text-changed signals, so signal blockers and m_loading decide when a step runs. A caller uses
 * edit or Execute, both of which go through prepare first; m_contract, set there, feeds the gross.
 * The input is checked in MemoButClick, which leaves the result in m_values and sets m_saved only
 * on success.
 */
#include "ui/payments/tadddp.h"

#include "payments/paymentsmodel.h"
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
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;
using ui::FieldRule;

// The settings objects and `ui` are kept by reference and must outlive the dialog. The percentages
// are read from m_admin at each use and not copied here, so the dialog follows the values it holds
// at that moment.
TAddDP::TAddDP(const store::AdminSettings& admin, const store::Settings& settings,
               platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_admin(admin)
    , m_settings(settings)
    , m_ui(ui) {
    setObjectName(u"TAddDP"_s);
    setWindowTitle(u"De plata"_s);
    setModal(true);
    m_heading = ui::editorHeading(u"Adauga suma de plata"_s, this);
    m_heading->setObjectName(u"Label2"_s);

    // The fields in the order Enter moves through them; the unit list is the contract's kind of
    // rent, the gross value the row's BRUT.
    auto* inputsBox = new QWidget(this);
    auto* inputs = new QGridLayout(inputsBox);
    inputs->setContentsMargins(0, 0, 0, 0);
    // The first argument of each field is the key under which MemoButClick reads it back from
    // m_fields.values(), so the two places must use the same keys. The gross goes under
    // payments::Brut, the others under schema names.
    m_year = m_fields.pick(f::ANAFERENT, {inputs, 0, 0, u"De plata pentru anul"_s}, "Anul", 4);
    m_unit = m_fields.pick(f::TIPPLATA, {inputs, 1, 0, u"Unitatea de masura"_s}, "UM", 40);
    m_price = m_fields.number(f::PRETU, {inputs, 2, 0, u"Pret unitar -lei-"_s}, "PretU", 8, 2,
                              FieldRule::Cleaned);
    m_gross = m_fields.number(QLatin1StringView(payments::Brut),
                              {inputs, 3, 0, u"Valoare totala (BRUT)"_s}, "ValTot", 8, 2);
    m_docJus = m_fields.text(f::DOCJUS, {inputs, 4, 0, u"Reprezentand"_s}, "DocJus", 32,
                             FieldRule::Cleaned);
    m_date = m_fields.date(f::DATAP, {inputs, 5, 0, u"Data adaugarii"_s}, "DataP");
    // The price caption is fetched by its grid position, row 2 and column 0, so that UMChange can
    // hide it together with the price. If the price moves to another row, this position must move
    // with it.
    m_priceLabel = qobject_cast<QLabel*>(inputs->itemAtPosition(2, 0)->widget());
    // An editable combo box is two widgets, the box and its line edit, so both are watched and
    // Enter works whichever of them receives the key.
    auto* enter = new ui::EnterMovesOn(this);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_year, m_year->lineEdit(), m_unit, m_unit->lineEdit(),
                                         m_price, m_gross, m_docJus, m_date})
        enter->watch(w);
    inputs->setColumnMinimumWidth(1, 240);

    auto* contractBox = new QGroupBox(u"Contract"_s, this);
    auto* contractGrid = new QGridLayout(contractBox);
    m_surface = valueLabel(contractBox, "SuprafT");
    m_value = valueLabel(contractBox, "Valoare");
    m_kind = valueLabel(contractBox, "TipPlata");
    const std::pair<const char*, QLabel*> contractLines[] = {
        {"Suprafata (ha)", m_surface}, {"Valoare contract", m_value}, {"", m_kind}};
    for (const auto& [caption, value] : contractLines) {
        // An empty QGridLayout already counts one row, so the lines go into rows 1, 2 and 3. An
        // empty caption makes no label, and its value then starts in column 0 and spans both
        // columns, as the kind of payment does.
        const int row = contractGrid->rowCount();
        if (*caption)
            contractGrid->addWidget(new QLabel(QString::fromUtf8(caption), contractBox), row, 0);
        contractGrid->addWidget(value, row, *caption ? 1 : 0, 1, *caption ? 1 : 2);
    }

    // The calculation: caption, value, "lei".
    auto* calc = new QGroupBox(u"Calcul"_s, this);
    auto* cg = new QGridLayout(calc);
    m_taxRate = new QLabel(calc);
    m_taxRate->setObjectName(u"ImpProc"_s);
    m_cassRate = new QLabel(calc);
    m_cassRate->setObjectName(u"CASSL"_s);
    auto* netCaption = new QLabel(u"NET DE PLATA"_s, calc);
    QFont bold = netCaption->font();
    bold.setBold(true);
    netCaption->setFont(bold);
    m_base = valueLabel(calc, "BazaI");
    m_tax = valueLabel(calc, "ImpozitI");
    m_cass = valueLabel(calc, "CASSI");
    m_net = valueLabel(calc, "ValNet");
    const std::pair<QLabel*, QLabel*> lines[] = {{new QLabel(u"Baza impozabila"_s, calc), m_base},
                                                 {m_taxRate, m_tax},
                                                 {m_cassRate, m_cass},
                                                 {netCaption, m_net}};
    for (const auto& [caption, value] : lines) {
        const int row = cg->rowCount();
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(90);
        cg->addWidget(caption, row, 0);
        cg->addWidget(value, row, 1);
        cg->addWidget(new QLabel(u"lei"_s, calc), row, 2);
    }
    // valueLabel makes every value bold; these three go back to the dialog's font so that the net
    // amount is the one that stands out.
    m_base->setFont(font());
    m_tax->setFont(font());
    m_cass->setFont(font());

    m_unit->addItems(payments::unitNames());
    ui::numeric(m_year->lineEdit(), 4);

    QHBoxLayout* buttons = ui::saveAndCancelButtons(this, m_ui, [this] { MemoButClick(); });
    // The helper above creates the button under the name MemoBut, so its text can be replaced only
    // after that call.
    findChild<QPushButton*>(u"MemoBut"_s)->setText(u"&Adauga"_s);

    auto* right = new QVBoxLayout;
    right->addWidget(contractBox);
    right->addWidget(calc);
    right->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(inputsBox, 3);
    body->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // Connected last, so that filling the unit list above does not start a calculation before
    // prepare has supplied a contract.
    connect(m_unit, &QComboBox::currentIndexChanged, this, &TAddDP::UMChange);
    connect(m_price, &QLineEdit::textChanged, this, &TAddDP::PretUChange);
    connect(m_gross, &QLineEdit::textChanged, this, &TAddDP::ValTotChange);
}

QLabel* TAddDP::valueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Without `adding`, just the heading, the contract lines and the two rates are renewed, and the
// input fields keep what they held. m_saved is cleared here, so an acceptance from an earlier use
// cannot be reported again.
void TAddDP::prepare(const QString& caption, bool adding,
                     const payments::PaymentContract& contract) {
    m_saved = false;
    m_contract = contract;
    m_heading->setText(caption);
    m_surface->setText(payments::generalNumber(contract.supraft));
    m_value->setText(payments::generalNumber(contract.valoare));
    m_kind->setText(contract.tipplata);
    m_taxRate->setText(u"Impozit = "_s + store::Settings::formatNumber(m_admin.taxPercent) +
                       u" %"_s);
    m_cassRate->setText(u"C.A.S.S. = "_s + store::Settings::formatNumber(m_admin.cassPercent) +
                        u" %"_s);

    // While this is set, PretUChange returns at once, so the signals sent by the resets below do
    // not compute a gross from half-filled fields. ValTotChange does not look at it and still
    // follows the gross back to 0.
    m_loading = true;
    if (adding) {
        m_year->clear();
        m_year->addItems(payments::yearChoices(QDate::currentDate().year()));
        m_year->setCurrentIndex(0);
        m_unit->setCurrentIndex(int(payments::Unit::Lei));
        m_gross->setText(u"0"_s);
        m_docJus->clear();
        m_date->setDate(QDate::currentDate());
        // Must be cleared before the UMChange call below; otherwise PretUChange would return early
        // and the gross would stay at the 0 set above.
        m_loading = false;
        // A negative index means the contract's kind of payment has no unit index of its own, and
        // the box is then set by the contract's text.
        const int index = payments::unitIndexForContract(contract.tipplata);
        {
            // The unit change runs once, below, also when the index stays the same.
            const QSignalBlocker block(m_unit);
            if (index < 0)
                ui::SelectComboItem(m_unit, contract.tipplata);
            else
                m_unit->setCurrentIndex(index);
        }
        UMChange();
        m_docJus->setText(u"Contract "_s + contract.numberAndDate());
        m_date->setDate(QDate::currentDate());
    }
    m_loading = false;
    m_year->setFocus();
}

bool TAddDP::Execute(const QString& caption, bool adding,
                     const payments::PaymentContract& contract) {
    prepare(caption, adding, contract);
    exec();
    return m_saved;
}

// An empty result means the dialog was left without a successful check. m_values is not returned
// then, because prepare does not clear it and it may still hold the values of an earlier use.
std::optional<payments::AmountDueValues> TAddDP::edit(const payments::PaymentContract& contract) {
    if (!Execute(u"Adauga suma de plata"_s, true, contract))
        return std::nullopt;
    return m_values;
}

// With no unit selected (index -1) the price is hidden, and the range test also keeps -1 from
// indexing the unit table. When no price is proposed, the price field keeps its text.
void TAddDP::UMChange() {
    const int index = m_unit->currentIndex();
    const bool priced = index >= 0 && payments::units()[index].hasPrice;
    m_price->setVisible(priced);
    m_priceLabel->setVisible(priced);
    if (const std::optional<QString> price = payments::proposedPrice(index, m_settings)) {
        const QSignalBlocker block(m_price);
        m_price->setText(*price);
    }
    // The blocker above kept the new price from starting PretUChange by itself. This direct call
    // runs it once for each unit change, also when the price text did not change or none was
    // proposed.
    PretUChange();
}

// Replaces whatever gross was there, including one typed by hand. The net figures follow through
// the gross field's textChanged signal, which Qt sends only when the text really differs.
void TAddDP::PretUChange() {
    if (m_loading)
        return;
    const double gross = payments::grossValue(m_unit->currentIndex(), m_contract.supraft,
                                              m_contract.valoare, ui::numberIn(m_price));
    m_gross->setText(payments::generalNumber(gross));
}

// Runs for a proposed gross and for a typed one alike, so the user may override the gross and
// still see the matching tax and net. It writes to labels only, so the chain of recalculations
// ends here.
void TAddDP::ValTotChange() {
    const payments::NetDue n =
        payments::netDue(ui::numberIn(m_gross), payments::Constants::from(m_admin));
    m_base->setText(payments::amountText(n.base));
    m_tax->setText(payments::amountText(n.tax));
    m_cass->setText(payments::amountText(n.contribution));
    m_net->setText(payments::generalNumber(n.net));
}

// A failed check leaves the dialog open with m_saved still false, so the user can correct the
// fields and press the button again.
void TAddDP::MemoButClick() {
    const QVariantMap typed = m_fields.values();
    payments::AmountDueForm form{m_unit->currentIndex(),
                                 typed.value(f::ANAFERENT).toString(),
                                 typed.value(f::PRETU).toString(),
                                 typed.value(QLatin1StringView(payments::Brut)).toString(),
                                 typed.value(f::DOCJUS).toString(),
                                 typed.value(f::DATAP).toDate()};
    const contracts::SaveResult r =
        payments::checkAmountDue(form, payments::Constants::from(m_admin), m_settings, m_values);
    {
        // The price goes back as the checks wrote it, without proposing the gross again.
        const QSignalBlocker block(m_price);
        if (!m_fields.takeChecked(r, {{f::PRETU, form.price}, {f::DOCJUS, form.docJus}}, m_ui))
            return;
    }
    m_saved = true;
    accept();
}
