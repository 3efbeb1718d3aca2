#include "ui/payments/tadddp.h"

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
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using ui::EditorField;
using Kind = EditorField::Kind;

namespace {

const QList<EditorField>& inputFields() {
    static const QList<EditorField> fields{
        {"Anul", "De plata pentru anul", Kind::Combo, 4},
        {"UM", "Unitatea de masura", Kind::Combo, 40},
        {"PretU", "Pret unitar -lei-", Kind::Number, 8, 2},
        {"ValTot", "Valoare totala (BRUT)", Kind::Number, 8, 2},
        {"DocJus", "Reprezentand", Kind::Text, 32},
        {"DataP", "Data adaugarii", Kind::Date},
    };
    return fields;
}

const QList<EditorField>& contractFields() {
    static const QList<EditorField> fields{
        {"SuprafT", "Suprafata (ha)", Kind::Label},
        {"Valoare", "Valoare contract", Kind::Label},
        {"TipPlata", "", Kind::Label},
    };
    return fields;
}

} // namespace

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

    auto* enter = new ui::EnterMovesOn(this);
    auto* inputs = new QGridLayout;
    m_fields = ui::buildEditorFields(this, inputs, inputFields(), enter);
    inputs->setColumnMinimumWidth(1, 240);
    auto* contractBox = new QGroupBox(u"Contract"_s, this);
    auto* contractGrid = new QGridLayout(contractBox);
    m_fields.insert(ui::buildEditorFields(contractBox, contractGrid, contractFields(), nullptr));

    // The calculation: label, value, "lei".
    auto* calc = new QGroupBox(u"Calcul"_s, this);
    auto* cg = new QGridLayout(calc);
    const auto value = [&](const char* name, int row, const QString& caption,
                           QLabel* captionLabel) {
        auto* v = new QLabel(u"0.00"_s, calc);
        v->setObjectName(QLatin1String(name));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMinimumWidth(90);
        QLabel* c = captionLabel ? captionLabel : new QLabel(caption, calc);
        cg->addWidget(c, row, 0);
        cg->addWidget(v, row, 1);
        cg->addWidget(new QLabel(u"lei"_s, calc), row, 2);
        m_fields.insert(QLatin1String(name), v);
        return v;
    };
    value("BazaI", 0, u"Baza impozabila"_s, nullptr);
    auto* impProc = new QLabel(calc);
    impProc->setObjectName(u"ImpProc"_s);
    m_fields.insert(u"ImpProc"_s, impProc);
    value("ImpozitI", 1, {}, impProc);
    auto* cassL = new QLabel(calc);
    cassL->setObjectName(u"CASSL"_s);
    m_fields.insert(u"CASSL"_s, cassL);
    value("CASSI", 2, {}, cassL);
    auto* netCaption = new QLabel(u"NET DE PLATA"_s, calc);
    QFont bold = netCaption->font();
    bold.setBold(true);
    netCaption->setFont(bold);
    QLabel* net = value("ValNet", 3, {}, netCaption);
    net->setFont(bold);
    net->setText(u"0"_s);

    field<QComboBox>("UM")->addItems(payments::unitNames());
    field<QComboBox>("Anul")->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), this));

    QHBoxLayout* buttons = ui::saveAndCancelButtons(this, m_ui, [this] { MemoButClick(); });
    findChild<QPushButton*>(u"MemoBut"_s)->setText(u"&Adauga"_s);

    auto* right = new QVBoxLayout;
    right->addWidget(contractBox);
    right->addWidget(calc);
    right->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(inputs, 3);
    body->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(body);
    layout->addLayout(buttons);

    connect(field<QComboBox>("UM"), &QComboBox::currentIndexChanged, this, &TAddDP::UMChange);
    connect(field<QLineEdit>("PretU"), &QLineEdit::textChanged, this, &TAddDP::PretUChange);
    connect(field<QLineEdit>("ValTot"), &QLineEdit::textChanged, this, &TAddDP::ValTotChange);
}

void TAddDP::prepare(const QString& caption, bool adding,
                     const payments::PaymentContract& contract) {
    m_saved = false;
    m_contract = contract;
    m_heading->setText(caption);
    field<QLabel>("SuprafT")->setText(payments::generalNumber(contract.supraft));
    field<QLabel>("Valoare")->setText(payments::generalNumber(contract.valoare));
    field<QLabel>("TipPlata")->setText(contract.tipplata);
    field<QLabel>("ImpProc")->setText(u"Impozit = "_s +
                                      store::Settings::formatNumber(m_admin.taxPercent) + u" %"_s);
    field<QLabel>("CASSL")->setText(u"C.A.S.S. = "_s +
                                    store::Settings::formatNumber(m_admin.cassPercent) + u" %"_s);

    auto* year = field<QComboBox>("Anul");
    auto* unit = field<QComboBox>("UM");
    m_loading = true;
    if (adding) {
        year->clear();
        year->addItems(payments::yearChoices(QDate::currentDate().year()));
        year->setCurrentIndex(0);
        unit->setCurrentIndex(int(payments::Unit::Lei));
        field<QLineEdit>("ValTot")->setText(u"0"_s);
        field<QLineEdit>("DocJus")->clear();
        field<QDateEdit>("DataP")->setDate(QDate::currentDate());
        m_loading = false;
        const int index = payments::unitIndexForContract(contract.tipplata);
        {
            // The unit change runs once, below, also when the index stays the same.
            const QSignalBlocker block(unit);
            if (index < 0)
                ui::SelectComboItem(unit, contract.tipplata);
            else
                unit->setCurrentIndex(index);
        }
        UMChange();
        field<QLineEdit>("DocJus")->setText(u"Contract "_s + contract.numberAndDate());
        field<QDateEdit>("DataP")->setDate(QDate::currentDate());
    }
    m_loading = false;
    year->setFocus();
}

bool TAddDP::Execute(const QString& caption, bool adding,
                     const payments::PaymentContract& contract) {
    prepare(caption, adding, contract);
    exec();
    return m_saved;
}

std::optional<payments::AmountDueValues> TAddDP::edit(const payments::PaymentContract& contract) {
    if (!Execute(u"Adauga suma de plata"_s, true, contract))
        return std::nullopt;
    return m_values;
}

void TAddDP::UMChange() {
    const int index = field<QComboBox>("UM")->currentIndex();
    const bool priced = index >= 0 && payments::units()[index].hasPrice;
    field<QLineEdit>("PretU")->setVisible(priced);
    m_fields.value(u"PretUL"_s)->setVisible(priced);
    if (const std::optional<QString> price = payments::proposedPrice(index, m_settings)) {
        const QSignalBlocker block(field<QLineEdit>("PretU"));
        field<QLineEdit>("PretU")->setText(*price);
    }
    PretUChange();
}

void TAddDP::PretUChange() {
    if (m_loading)
        return;
    const double gross =
        payments::grossValue(field<QComboBox>("UM")->currentIndex(), m_contract.supraft,
                             m_contract.valoare, ui::numberIn(field<QLineEdit>("PretU")));
    field<QLineEdit>("ValTot")->setText(payments::generalNumber(gross));
}

void TAddDP::ValTotChange() {
    const payments::NetDue n = payments::netDue(ui::numberIn(field<QLineEdit>("ValTot")),
                                                payments::Constants::from(m_admin));
    field<QLabel>("BazaI")->setText(payments::amountText(n.base));
    field<QLabel>("ImpozitI")->setText(payments::amountText(n.tax));
    field<QLabel>("CASSI")->setText(payments::amountText(n.contribution));
    field<QLabel>("ValNet")->setText(payments::generalNumber(n.net));
}

void TAddDP::MemoButClick() {
    payments::AmountDueForm form{
        field<QComboBox>("UM")->currentIndex(), field<QComboBox>("Anul")->currentText(),
        field<QLineEdit>("PretU")->text(),      field<QLineEdit>("ValTot")->text(),
        field<QLineEdit>("DocJus")->text(),     field<QDateEdit>("DataP")->date()};
    const contracts::SaveResult r =
        payments::checkAmountDue(form, payments::Constants::from(m_admin), m_settings, m_values);
    {
        const QSignalBlocker block(field<QLineEdit>("PretU"));
        field<QLineEdit>("PretU")->setText(form.price);
    }
    field<QLineEdit>("DocJus")->setText(form.docJus);
    if (!r.isSaved()) {
        m_ui.problemHint(r.message, m_fields.value(r.control));
        return;
    }
    m_saved = true;
    accept();
}
