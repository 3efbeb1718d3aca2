#pragma once
// TSelPlati: the selection of the rent payment list and of the summary of payments made (caption
// "Borderou Plati Arenda"): lessor, lessee, year and a range of contract numbers. It only
// gathers the choices; a range whose end is below its start is reported and kept.

#include "platform/interaction.h"
#include "reports/paymentslipchoices.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace store {
class Database;
}

class TSelPlati : public QDialog {
    Q_OBJECT
public:
    TSelPlati(platform::Interaction& ui, const QDate& today = QDate::currentDate(),
              QWidget* parent = nullptr);

    // Refills the lessor and lessee lists from the leases, first items selected, and shows the
    // dialog modally; true after "&Am ales".
    bool Execute(store::Database& db);
    reports::PaymentSlipChoices choices() const;

private:
    void chosen();

    platform::Interaction& m_ui;
    QComboBox* m_nume1 = nullptr;
    QComboBox* m_nume2 = nullptr;
    QComboBox* m_anul = nullptr;
    QLineEdit* m_nr0 = nullptr;
    QLineEdit* m_nr1 = nullptr;
};
