#pragma once
// TAddDP: the amount-due editor. It proposes the gross value from the contract and its unit of
// payment, shows the tax, the contribution and the net as the user types, and checks the fields
// on "&Adauga" (payments::checkAmountDue); the payments register writes the row.

#include "payments/amountdue.h"
#include "ui/widgets/editorfields.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace platform {
class Interaction;
}

class TAddDP : public QDialog {
    Q_OBJECT
public:
    TAddDP(const store::AdminSettings& admin, const store::Settings& settings,
           platform::Interaction& ui, QWidget* parent = nullptr);

    // Prepares the dialog for the contract; true when the user accepted with "&Adauga".
    bool Execute(const QString& caption, bool adding, const payments::PaymentContract& contract);
    // The payments register's editor.
    std::optional<payments::AmountDueValues> edit(const payments::PaymentContract& contract);
    const payments::AmountDueValues& values() const { return m_values; }

    // Prepares without showing (Execute shows it modally afterwards).
    void prepare(const QString& caption, bool adding, const payments::PaymentContract& contract);
    void UMChange();
    void PretUChange();
    void ValTotChange();
    void MemoButClick();

private:
    QLabel* valueLabel(QWidget* parent, const char* name);

    const store::AdminSettings& m_admin;
    const store::Settings& m_settings;
    platform::Interaction& m_ui;
    ui::EditorFields m_fields;
    QComboBox* m_year = nullptr;
    QComboBox* m_unit = nullptr;
    QLineEdit* m_price = nullptr;
    QLabel* m_priceLabel = nullptr;
    QLineEdit* m_gross = nullptr;
    QLineEdit* m_docJus = nullptr;
    QDateEdit* m_date = nullptr;
    QLabel *m_surface = nullptr, *m_value = nullptr, *m_kind = nullptr;
    QLabel *m_base = nullptr, *m_taxRate = nullptr, *m_tax = nullptr;
    QLabel *m_cassRate = nullptr, *m_cass = nullptr, *m_net = nullptr;
    payments::PaymentContract m_contract;
    payments::AmountDueValues m_values;
    bool m_saved = false;
    bool m_loading = false;
    QLabel* m_heading = nullptr;
};
