#pragma once
// TSelPlatiP: the selection of the payment declarations (caption "Rapoarte", heading set by the
// caller): a period of payment dates, lessor, lessee, contract type (shown only when asked) and
// the year the payments belong to. The dates are kept between uses. It only gathers choices;
// no year or a period ending before it starts is refused with a balloon.

#include "platform/interaction.h"
#include "reports/declaration112.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;

namespace store {
class Database;
}

class TSelPlatiP : public QDialog {
    Q_OBJECT
public:
    TSelPlatiP(platform::Interaction& ui, const QDate& today = QDate::currentDate(),
               QWidget* parent = nullptr);

    // Refills the lists ("* indiferent *" first), shows the contract-type list only when
    // `withType`, and shows the dialog modally; true when accepted.
    bool Execute(store::Database& db, const QString& heading, bool withType);
    reports::Declaration112Choices choices() const;
    QString contractType() const; // empty for "* indiferent *"

private:
    platform::Interaction& m_ui;
    QLabel* m_heading = nullptr;
    QDateEdit* m_data0 = nullptr;
    QDateEdit* m_data1 = nullptr;
    QComboBox* m_nume1 = nullptr;
    QComboBox* m_nume2 = nullptr;
    QComboBox* m_tipCon = nullptr;
    QComboBox* m_anAferent = nullptr;
};
