#pragma once
// TSelAn: the selection of the payments by product (caption "Borderou Plati pe produse"): the
// year the payments belong to and the lessee. It only gathers them; no year is refused with a
// balloon at the year list.

#include "platform/interaction.h"
#include "reports/productpaymentslip.h"

#include <QDialog>

class QComboBox;

namespace store {
class Database;
}

class TSelAn : public QDialog {
    Q_OBJECT
public:
    explicit TSelAn(platform::Interaction& ui, QWidget* parent = nullptr);

    // Refills both lists (years of the payments newest first, every lessee) and shows the dialog
    // modally; true when accepted.
    bool Execute(store::Database& db);
    reports::ProductSlipChoices choices() const;

private:
    platform::Interaction& m_ui;
    QComboBox* m_anul = nullptr;
    QComboBox* m_nume2 = nullptr;
};
