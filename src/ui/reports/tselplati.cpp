/*
 * Collects the filters for rent payments. The two name lists are refilled from the lease contracts
 * at each Execute(), while the years and the default number range are set once in the constructor.
 * The button leads to chosen(), which tidies the numbers and closes the dialog; choices() then
 * reads the widgets.
 */
#include "ui/reports/tselplati.h"

#include "store/schema.h"
#include "ui/reports/selectionlayout.h"
#include "ui/widgets/comboboxes.h"
#include "ui/widgets/numberfield.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

QLineEdit* numberField(QWidget* parent, const QString& name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMaxLength(10);
    ui::numeric(e, 10);
    return e;
}

} // namespace

TSelPlati::TSelPlati(platform::Interaction& ui, const QDate& today, QWidget* parent)
    : QDialog(parent)
    , m_ui(ui) {
    m_nume1 = new QComboBox(this);
    m_nume1->setObjectName(u"Nume1"_s);
    m_nume2 = new QComboBox(this);
    m_nume2->setObjectName(u"Nume2"_s);
    m_anul = new QComboBox(this);
    m_anul->setObjectName(u"Anul"_s);
    // Six years, newest first: for a date in 2024 the list runs from 2024 down to 2019.
    for (int y = today.year(); y >= today.year() - 5; --y)
        m_anul->addItem(QString::number(y));
    m_nr0 = numberField(this, u"Nr0"_s, u"1"_s);
    m_nr1 = numberField(this, u"Nr1"_s, u"999999"_s);
    const ui::SelectionLayout l = ui::layOutSelection(
        *this, u"TSelPlati"_s, u"Borderou Plati Arenda"_s, u"Selectati conditiile"_s,
        {{u"Arendator"_s, m_nume1},
         {u"Arendas"_s, m_nume2},
         {u"Plati in anul"_s, m_anul},
         {u"Nr.contract de la"_s, m_nr0},
         {u"pana la"_s, m_nr1}});
    connect(l.memo, &QPushButton::clicked, this, &TSelPlati::chosen);
    setMinimumWidth(420);
}

bool TSelPlati::Execute(store::Database& db) {
    namespace f = store::schema::f;
    // The any-choice goes in first, at index 0, where choices() expects it; the names come only
    // from contracts whose TIPCON is ARENDA.
    for (auto [combo, field] : {std::pair{m_nume1, f::NUME1}, std::pair{m_nume2, f::NUME2}}) {
        combo->clear();
        combo->addItem(QString::fromLatin1(reports::AnyChoice));
        ui::FillComboDistinct(combo, db, store::schema::Contract, u"TIPCON = ?"_s, field,
                              {u"ARENDA"_s});
        combo->setCurrentIndex(0);
    }
    m_nume1->setFocus();
    return exec() == QDialog::Accepted;
}

void TSelPlati::chosen() {
    m_nr0->setText(QString::number(m_nr0->text().toLongLong()));
    m_nr1->setText(QString::number(m_nr1->text().toLongLong()));
    // A reversed range such as 20 to 5 brings up the message, yet accept() follows either way and
    // choices() returns 20 and 5. An empty end has become 0 above, so with a start of 1 it counts
    // as reversed.
    if (m_nr1->text().toLongLong() < m_nr0->text().toLongLong())
        m_ui.message(u"Borderou Plati"_s, u"Numerele de contract sunt incorecte!"_s,
                     platform::Button::Ok, platform::MessageKind::Error);
    accept();
}

reports::PaymentSlipChoices TSelPlati::choices() const {
    reports::PaymentSlipChoices c;
    // Goes by position: index 0 is the any-choice and -1 an empty list; both give an empty name.
    c.lessor = m_nume1->currentIndex() > 0 ? m_nume1->currentText() : QString();
    c.lessee = m_nume2->currentIndex() > 0 ? m_nume2->currentText() : QString();
    c.year = m_anul->currentText().toInt();
    c.from = m_nr0->text().toLongLong();
    c.to = m_nr1->text().toLongLong();
    return c;
}
