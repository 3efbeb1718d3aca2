/*
 * Gathers a payment year and a lessee for a report. Execute() rebuilds both lists from the
 * database before showing the dialog, so new payments appear and earlier selections are dropped.
 * The caller reads choices() after it returns true.
 */
#include "ui/reports/tselan.h"

#include "store/schema.h"
#include "ui/reports/selectionlayout.h"
#include "ui/widgets/comboboxes.h"

#include <QComboBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TSelAn::TSelAn(platform::Interaction& ui, QWidget* parent)
    : QDialog(parent)
    , m_ui(ui) {
    m_anul = new QComboBox(this);
    m_anul->setObjectName(u"Anul"_s);
    m_nume2 = new QComboBox(this);
    m_nume2->setObjectName(u"Nume2"_s);
    const ui::SelectionLayout l =
        ui::layOutSelection(*this, u"TSelAn"_s, u"Borderou Plati pe produse"_s, u"Date Borderou"_s,
                            {{u"Plati aferente anului"_s, m_anul}, {u"Arendas"_s, m_nume2}});
    connect(l.memo, &QPushButton::clicked, this, [this] {
        if (m_anul->currentText().trimmed().isEmpty())
            m_ui.problemHint(u"Nu ati ales Anul aferent!"_s, m_anul);
        else
            accept();
    });
    setMinimumWidth(420);
}

bool TSelAn::Execute(store::Database& db) {
    namespace f = store::schema::f;
    m_anul->clear();
    // The names go in through arg(), since a bound value cannot stand for a column or a table. A
    // null year would become a blank item, which the confirm handler refuses, so nulls are left
    // out.
    const store::ResultSet years =
        db.query(u"SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %1 DESC"_s.arg(
            f::ANAFERENT, store::schema::Plati2));
    for (const QVariantList& row : years.rows)
        m_anul->addItem(row[0].toString());
    // With no payments nothing is selected, the year text is empty and the dialog can't be
    // confirmed.
    m_anul->setCurrentIndex(m_anul->count() > 0 ? 0 : -1);
    m_nume2->clear();
    ui::FillComboDistinct(m_nume2, db, store::schema::Contract, QString(), f::NUME2);
    m_anul->setFocus();
    return exec() == QDialog::Accepted;
}

reports::ProductSlipChoices TSelAn::choices() const {
    return {m_anul->currentText().toInt(), m_nume2->currentText()};
}
