#pragma once
// TAddCon: the contract editor "Contract de Arenda". It collects and cleans a contract's fields
// and runs the save checks (contracts::ContractChecks); the register writes the row.

#include "contracts/contractchecks.h"
#include "store/adminsettings.h"
#include "store/schema.h"
#include "ui/widgets/editorfields.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

class TAddCon : public QDialog {
    Q_OBJECT
public:
    TAddCon(contracts::ContractChecks& checks, store::Database& db,
            const store::AdminSettings& admin, platform::Interaction& ui,
            QWidget* parent = nullptr);

    void ClearContractFields();
    void setTypes(const QStringList& types);
    void load(const contracts::FieldValues& values);
    // Shows the editor modally for NewRecordId (a new contract) or an IDCON; true when saved.
    bool EditContract(const QString& id);
    contracts::FieldValues values() const;

    // The register's editor: fills the types, loads, edits, and returns the saved values.
    std::optional<contracts::FieldValues>
    edit(const QString& id, const contracts::FieldValues& loaded, const QStringList& types);

    void MemoButClick();

private:
    void Nume2Change(const QString& text);
    void setValues(const contracts::FieldValues& values);

    contracts::ContractChecks& m_checks;
    store::Database& m_db;
    const store::AdminSettings& m_admin;
    platform::Interaction& m_ui;
    QString m_id = store::schema::NewRecordId;
    bool m_saved = false;
    contracts::FieldValues m_checked; // the values as the checks left them
    ui::EditorFields m_fields;

    QLabel* m_header = nullptr;
    QComboBox* m_tipCon = nullptr;
    QLineEdit* m_nrCon = nullptr;
    QLineEdit* m_nrCPer = nullptr;
    QDateEdit* m_dataCon = nullptr;
    QDateEdit* m_dataInreg = nullptr;
    QComboBox* m_jud1 = nullptr;
    QComboBox* m_nume2 = nullptr;
    QLineEdit* m_cnp2 = nullptr;
    QComboBox* m_tipPlata = nullptr;
};
