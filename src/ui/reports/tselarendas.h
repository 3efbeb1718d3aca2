#pragma once
// TSelArendas: the choices of the agency table (caption "Tabel A.P.I.A."): the lessee, a range
// of contract numbers, details on every parcel row (remembered in DETCONAPIA) and the order by
// agency parcel. It checks the range and gathers the choices; the report is made elsewhere.

#include "reports/apiatable.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace platform {
class Interaction;
}
namespace store {
class Database;
class Settings;
} // namespace store

class TSelArendas : public QDialog {
    Q_OBJECT
public:
    explicit TSelArendas(platform::Interaction& ui, QWidget* parent = nullptr);

    // Refills the lessees ("* indiferent *" first, selected), ticks DetCon from the setting,
    // shows the dialog modally; on "&Arata Tabelul" writes DETCONAPIA and returns true.
    bool Execute(store::Database& db, const store::Settings& settings);
    reports::ApiaChoices choices() const;

private:
    void MemoButClick();

    platform::Interaction& m_ui;
    QComboBox* m_nume2 = nullptr;
    QCheckBox* m_doarNrCon = nullptr;
    QLineEdit* m_nrCon0 = nullptr;
    QLineEdit* m_nrCon1 = nullptr;
    QCheckBox* m_detCon = nullptr;
    QCheckBox* m_parcApia = nullptr;
};
