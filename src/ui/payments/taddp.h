#pragma once
// TAddP: the payment editor. It proposes the document number of each kind, remembers products
// with their unit and price, computes the amount of a payment in products, and checks the fields
// on "&Memoreaza" (payments::PaymentChecks); the payments register writes the row.

#include "payments/paymentchecks.h"
#include "ui/widgets/editorfields.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace platform {
class Interaction;
}

class TAddP : public QDialog {
    Q_OBJECT
public:
    TAddP(payments::PaymentChecks& checks, platform::Interaction& ui, QWidget* parent = nullptr);

    // Resets the fields when adding, then shows the dialog modally; true when accepted.
    bool Execute(const QString& caption, bool adding);
    // The payments register's editor: adding (proposing `balance` as the amount) or changing the
    // loaded row.
    std::optional<payments::PaymentValues>
    edit(bool adding, const std::optional<payments::PaymentValues>& loaded, const QString& balance);

    // The steps of Execute, for callers that show the dialog themselves.
    void prepare(const QString& caption, bool adding);
    // Years, today, the first kind, the product lists, zero quantity and price, the balance.
    void reset(const QString& balance);
    // A stored row over the reset fields; a year older than the list is added to it.
    void load(const payments::PaymentValues& values);
    payments::PaymentValues values() const;

    void DocJusChange();
    void ProdusChange();
    void AmountFromProducts();
    void MemoButClick();

private:
    payments::PaymentChecks& m_checks;
    platform::Interaction& m_ui;
    ui::EditorFields m_fields;
    QDateEdit* m_date = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_number = nullptr;
    QComboBox* m_year = nullptr;
    QComboBox* m_product = nullptr;
    QComboBox* m_unit = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_amount = nullptr;
    QGroupBox* m_panel = nullptr;
    QLabel* m_heading = nullptr;
    QString m_balance;
    bool m_adding = true;
    bool m_saved = false;
    payments::PaymentValues m_values;
};
