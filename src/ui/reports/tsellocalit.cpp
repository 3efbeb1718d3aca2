/*
 * Gathers three optional filters and a day for a list of contracts. Execute() refills the three
 * lists, each starting with an item that means any value, and runs the dialog. choices() turns
 * that first item into an empty string. The date is set at construction and not touched by
 * Execute(), so a day picked earlier stays for the next showing.
 */
#include "ui/reports/tsellocalit.h"

#include "reports/paymentslipchoices.h"
#include "store/schema.h"
#include "ui/reports/selectionlayout.h"
#include "ui/widgets/comboboxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TSelLocalit::TSelLocalit(const QDate& today, QWidget* parent)
    : QDialog(parent) {
    const auto list = [this](const QString& name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        return c;
    };
    m_arendas = list(u"Arendas"_s);
    m_localit = list(u"Localit"_s);
    m_tipCon = list(u"TipCon"_s);
    m_dataC = new QDateEdit(today, this);
    m_dataC->setObjectName(u"DataC"_s);
    m_dataC->setCalendarPopup(true);
    m_dataC->setDisplayFormat(u"dd.MM.yyyy"_s);
    const ui::SelectionLayout l = ui::layOutSelection(
        *this, u"TSelLocalit"_s, u"Borderou"_s, u"Borderou Contracte - Blocuri fizice"_s,
        {{u"Arendas"_s, m_arendas},
         {u"Terenuri situate in localitatea"_s, m_localit},
         {u"Tip de contract"_s, m_tipCon},
         {u"Contracte valabile la data de"_s, m_dataC}});
    // No check is needed before accepting: each list has an item selected and a date field holds a
    // valid date.
    connect(l.memo, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(460);
}

bool TSelLocalit::Execute(store::Database& db) {
    namespace f = store::schema::f;
    // Pairs each list with its source: localities come from the parcels, lessees and contract
    // types from the contracts.
    const std::initializer_list<std::tuple<QComboBox*, QLatin1StringView, QLatin1StringView>> lists{
        {m_localit, store::schema::Parcele, f::LOCALIT},
        {m_arendas, store::schema::Contract, f::NUME2},
        {m_tipCon, store::schema::Contract, f::TIPCON}};
    for (const auto& [combo, table, field] : lists) {
        combo->clear();
        // Added before the database values so that it takes index 0, which choices() relies on.
        combo->addItem(QString::fromLatin1(reports::AnyChoice));
        ui::FillComboDistinct(combo, db, table, QString(), field);
        combo->setCurrentIndex(0);
    }
    m_arendas->setFocus();
    return exec() == QDialog::Accepted;
}

reports::BlockSlipChoices TSelLocalit::choices() const {
    const auto chosen = [](const QComboBox* c) {
        // Goes by position and not by text: index 0 is the item for any value, so it gives an
        // empty string.
        return c->currentIndex() > 0 ? c->currentText() : QString();
    };
    return {chosen(m_arendas), chosen(m_localit), chosen(m_tipCon), m_dataC->date()};
}
