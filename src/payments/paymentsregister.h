#pragma once
// PaymentsRegister: the logic of the payments window of one contract. It lists the contract's
// Plati2 rows in date order with the remaining balance, keeps the current row, tells which
// buttons may be used, and adds amounts due, adds, changes and deletes payments: the editors
// only collect and check, this class writes the rows and the change-log entries. The contract
// comes in as a value and stays the same while the window is open. QtCore only.

#include "payments/amountdue.h"
#include "payments/paymentchecks.h"
#include "payments/paymentcontract.h"
#include "payments/paymentsmodel.h"
#include "platform/interaction.h"
#include "sql/database.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QObject>

#include <functional>
#include <optional>

namespace payments {

// Which buttons of the window may be used now, and the caption of "Listeaza Act".
struct PaymentButtons {
    bool add = false, remove = false, change = false, listDocument = false, listSituation = false;
    QString documentCaption = QStringLiteral("Listeaza Act");
};

class PaymentsRegister : public QObject {
    Q_OBJECT
public:
    // The amount-due editor: returns the accepted values, or nothing when cancelled.
    using AmountDueEditor = std::function<std::optional<AmountDueValues>(const PaymentContract&)>;
    // The payment editor: adding (loaded empty) or changing the loaded row; `balance` is the
    // "Rest de plata" text an add proposes as the amount.
    using PaymentEditor = std::function<std::optional<PaymentValues>(
        bool adding, const std::optional<PaymentValues>& loaded, const QString& balance)>;

    PaymentsRegister(store::Database& db, const store::Environment& env,
                     const store::Settings& settings, platform::Interaction& ui,
                     QObject* parent = nullptr);

    std::function<void(const QString&)> addLogEntry; // the change log

    // Opens the list of the contract's rows, the first row current. A database error leaves
    // the list empty and propagates.
    void ShowForContract(const PaymentContract& contract);
    void close();
    const PaymentContract& contract() const { return m_contract; }

    PaymentsModel* model() { return &m_model; }
    // The listed rows: the Plati2 fields, then TIPPLATAS and BRUT.
    const store::ResultSet& rows() const { return m_rows; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QVariant current(QLatin1StringView field) const;
    // The current row as the payment editor shows it.
    PaymentValues currentPaymentValues() const;

    // DEPLATA - PLATA over the listed rows, and its "0.00" text.
    double balance() const { return double(m_balanceCents) / 100.0; }
    QString restText() const;

    PaymentButtons buttons() const;

    void addAmountDue(const AmountDueEditor& editor);
    void addPayment(const PaymentEditor& editor);
    void changePayment(const PaymentEditor& editor);
    void deleteCurrent();

Q_SIGNALS:
    void changed(); // the list or the current row changed

private:
    void reload(qint64 selectId, bool selectLast = false);
    void run(const std::pair<QString, QVariantList>& statement, qint64 selectId,
             bool selectLast = false);
    void log(const QString& text);

    store::Database& m_db;
    const store::Environment& m_env;
    const store::Settings& m_settings;
    platform::Interaction& m_ui;
    PaymentContract m_contract;
    store::ResultSet m_rows;
    PaymentsModel m_model;
    int m_current = -1;
    qint64 m_balanceCents = 0;
};

} // namespace payments
