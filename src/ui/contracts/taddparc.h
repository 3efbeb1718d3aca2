/*
 * Declares a modal dialog that can be reused for one parcel after another. edit runs the whole
 * sequence of clearing, labelling, loading and asking; the single steps are public as well and
 * must be called in that order.
 */
#pragma once
// TAddParc: the parcel editor. It collects and cleans a parcel's fields and runs the save checks
// (contracts::ParcelChecks); the register or the surfaces list writes the row.

#include "contracts/contractregister.h"
#include "contracts/parcelchecks.h"
#include "store/schema.h"
#include "ui/widgets/editorfields.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

class TAddParc : public QDialog {
    Q_OBJECT
public:
    TAddParc(contracts::ParcelChecks& checks, store::Database& db, platform::Interaction& ui,
             QWidget* parent = nullptr);

    void ClearParcelFields();
    void setHeader(const contracts::ParcelHeader& header);
    void load(const contracts::FieldValues& values);
    // Expects fields already prepared; returns true only when the save checks passed.
    bool EditParcel(const QString& id, const QDate& contractDate, const QDate& expiryDate);
    contracts::FieldValues values() const;

    // The register's and the surfaces list's editor.
    std::optional<contracts::FieldValues> edit(const QString& id,
                                               const contracts::FieldValues& loaded,
                                               const contracts::ParcelHeader& header,
                                               const QDate& contractDate, const QDate& expiryDate);

    void MemoButClick();
    void SuprafChange(const QString& text);

private:
    // These three are references, so the objects behind them must outlive the dialog.
    contracts::ParcelChecks& m_checks;
    store::Database& m_db;
    platform::Interaction& m_ui;
    // Decides, with the two dates below, what the checks compare against; set at each EditParcel.
    QString m_id = store::schema::NewRecordId;
    QDate m_contractDate, m_expiryDate;
    bool m_saved = false;
    // Meaningful only while m_saved is true; after a cancel it may still hold the previous parcel.
    contracts::FieldValues m_checked;
    ui::EditorFields m_fields;

    QLabel* m_contractL = nullptr;
    QLabel* m_dateL = nullptr;
    QLabel* m_lessorL = nullptr;
    QLabel* m_lesseeL = nullptr;
    QLineEdit* m_act = nullptr;
    QComboBox* m_tarlaDen = nullptr;
    QLineEdit* m_supraf = nullptr;
    QLineEdit* m_supu = nullptr;
    QComboBox* m_categ = nullptr;
    QComboBox* m_cultura = nullptr;
    QComboBox* m_acultNr = nullptr;
    QComboBox* m_localit = nullptr;
    QComboBox* m_siruta = nullptr;
};
