/*
 * Gathers a payment period, lessor, lessee, contract type and year for several reports that share
 * one dialog. Execute() adapts it to the report by setting the heading and showing or hiding the
 * contract type, refills the lists and runs it. The confirm handler checks the year and then the
 * period. The caller reads choices(), and contractType() separately, since the type is not part of
 * the returned structure.
 */
#include "ui/reports/tselplatip.h"

#include "reports/paymentslipchoices.h"
#include "store/schema.h"
#include "ui/reports/selectionlayout.h"
#include "ui/widgets/comboboxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

QDateEdit* dateField(QWidget* parent, const QString& name, const QDate& day) {
    auto* e = new QDateEdit(day, parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(u"dd.MM.yyyy"_s);
    return e;
}

QComboBox* list(QWidget* parent, const QString& name, bool editable = false) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    return c;
}

// Gives an empty string for the first item, which means any value. The text is compared as well
// because in an editable list it can differ from the item still selected.
QString chosen(const QComboBox* c) {
    return c->currentIndex() > 0 && c->currentText() == c->itemText(c->currentIndex())
               ? c->currentText()
               : QString();
}

} // namespace

TSelPlatiP::TSelPlatiP(platform::Interaction& ui, const QDate& today, QWidget* parent)
    : QDialog(parent)
    , m_ui(ui) {
    m_data0 = dateField(this, u"Data0"_s, today);
    m_data1 = dateField(this, u"Data1"_s, today);
    m_nume1 = list(this, u"Nume1"_s);
    m_nume2 = list(this, u"Nume2"_s);
    m_tipCon = list(this, u"TipCon"_s);
    // The one editable list: a year with no payments yet can be typed in.
    m_anAferent = list(this, u"AnAferent"_s, true);
    const ui::SelectionLayout l =
        ui::layOutSelection(*this, u"TSelPlatiP"_s, u"Rapoarte"_s, QString(),
                            {{QString(), ui::groupCaption(*this, u"Perioada"_s)},
                             {u"de la"_s, m_data0},
                             {u"pana la"_s, m_data1},
                             {u"Arendator"_s, m_nume1},
                             {u"Arendas"_s, m_nume2},
                             {u"Tip Contract"_s, m_tipCon},
                             {u"An aferent"_s, m_anAferent}});
    // Kept because the text differs from one report to another and is set at each showing.
    m_heading = l.heading;
    connect(l.memo, &QPushButton::clicked, this, [this] {
        // The year can be empty because its text can be erased. One problem is shown at a time,
        // and the dialog stays open after either hint.
        if (m_anAferent->currentText().trimmed().isEmpty())
            m_ui.problemHint(u"Nu ati ales un An Aferent!"_s, m_anAferent);
        else if (m_data1->date() < m_data0->date())
            m_ui.problemHint(u"Perioada incorecta!"_s, m_data1);
        else
            accept();
    });
    setMinimumWidth(420);
}

bool TSelPlatiP::Execute(store::Database& db, const QString& heading, bool withType) {
    namespace f = store::schema::f;
    m_heading->setText(heading);
    const std::initializer_list<std::tuple<QComboBox*, QLatin1StringView, QLatin1StringView>> lists{
        {m_nume1, store::schema::Contract, f::NUME1},
        {m_nume2, store::schema::Contract, f::NUME2},
        {m_tipCon, store::schema::Contract, f::TIPCON},
        {m_anAferent, store::schema::Plati2, f::ANAFERENT}};
    for (const auto& [combo, table, field] : lists) {
        combo->clear();
        combo->addItem(QString::fromLatin1(reports::AnyChoice));
        ui::FillComboDistinct(combo, db, table, QString(), field);
        // Also resets the contract type when its list is hidden below, so contractType() then
        // gives an empty string and not a type picked for another report.
        combo->setCurrentIndex(0);
    }
    // Set in both directions, since the same dialog may serve a report with the type after one
    // without it.
    m_tipCon->setVisible(withType);
    // The label is a separate widget in the form and would stay on screen if only the list were
    // hidden.
    if (auto* form = findChild<QFormLayout*>())
        if (QWidget* label = form->labelForField(m_tipCon))
            label->setVisible(withType);
    m_data0->setFocus();
    return exec() == QDialog::Accepted;
}

reports::Declaration112Choices TSelPlatiP::choices() const {
    reports::Declaration112Choices c;
    c.from = m_data0->date();
    c.to = m_data1->date();
    c.lessor = chosen(m_nume1);
    c.lessee = chosen(m_nume2);
    // Doesn't use chosen(), which would drop a typed year. Typing 2019 over the first item leaves
    // index 0 selected, but the text no longer matches the mark, so the year is 2019. With the
    // mark untouched the year is 0.
    c.year = m_anAferent->currentIndex() > 0 ||
                     m_anAferent->currentText() != QString::fromLatin1(reports::AnyChoice)
                 ? m_anAferent->currentText().trimmed().toInt()
                 : 0;
    return c;
}

QString TSelPlatiP::contractType() const {
    return chosen(m_tipCon);
}
