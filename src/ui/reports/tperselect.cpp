/*
 * Asks for a start and an end day in a modal dialog. The caller runs ShowWithTitle() and reads
 * from() and to() when it returns true. Nothing resets the two date fields, so a later showing
 * starts from the days left in them.
 */
#include "ui/reports/tperselect.h"

#include "ui/reports/selectionlayout.h"

#include <QDateEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TPerSelect::TPerSelect(platform::Interaction& ui, const QDate& today, QWidget* parent)
    : QDialog(parent)
    , m_ui(ui) {
    const auto date = [this](const QString& name, const QDate& day) {
        auto* e = new QDateEdit(day, this);
        e->setObjectName(name);
        e->setCalendarPopup(true);
        e->setDisplayFormat(u"dd.MM.yyyy"_s);
        return e;
    };
    // addMonths() stops at the end of a shorter month: from 31 August the start is 28 or 29
    // February.
    m_data0 = date(u"Data0"_s, today.addMonths(-6));
    m_data1 = date(u"Data1"_s, today);
    const ui::SelectionLayout l = ui::layOutSelection(
        *this, u"TPerSelect"_s, u"Raport Contracte Expirate"_s, u"Perioada in care expira"_s,
        {{QString(), ui::groupCaption(*this, u"Contracte care se incheie in perioada"_s)},
         {u"de la"_s, m_data0},
         {u"pana la"_s, m_data1}});
    connect(l.memo, &QPushButton::clicked, this, [this] {
        // Equal days pass as a one-day period; the return leaves the dialog open.
        if (m_data1->date() < m_data0->date()) {
            m_ui.problemHint(u"Perioada incorecta!"_s, m_data1);
            return;
        }
        m_chosen = true;
        accept();
    });
    setMinimumWidth(360);
}

bool TPerSelect::ShowWithTitle(const QString& title) {
    // Cleared first, or a cancelled showing would repeat an earlier confirmation.
    m_chosen = false;
    setWindowTitle(title);
    m_data0->setFocus();
    exec();
    return m_chosen;
}

QDate TPerSelect::from() const {
    return m_data0->date();
}

QDate TPerSelect::to() const {
    return m_data1->date();
}
