#pragma once
// TSelLocalit: the selection of the contracts by physical block (caption "Borderou"): lessee,
// locality of the parcels, contract type (each "* indiferent *" or a value) and the day the
// contracts must be valid on. It only gathers the choices.

#include "reports/blockslip.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;

namespace store {
class Database;
}

class TSelLocalit : public QDialog {
    Q_OBJECT
public:
    explicit TSelLocalit(const QDate& today = QDate::currentDate(), QWidget* parent = nullptr);

    // Refills the three lists, each on its first item, focus on the lessee, and shows the
    // dialog modally; true after "&Am ales".
    bool Execute(store::Database& db);
    reports::BlockSlipChoices choices() const;

private:
    QComboBox* m_arendas = nullptr;
    QComboBox* m_localit = nullptr;
    QComboBox* m_tipCon = nullptr;
    QDateEdit* m_dataC = nullptr;
};
