#pragma once
// TPlatiF: the payments window of one contract: its amounts due and payments in date order with
// the remaining balance, the "Adauga" menu (amount due, payment), "Sterge", "Modifica" and the
// documents. It shows payments::PaymentsRegister's model and forwards the user's actions to it;
// the contract comes in as a value from the contracts register, which stays where it is while
// this modal window is open.

#include "payments/paymentsregister.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QLabel;
class QPushButton;
class QTableView;
class TAddDP;
class TAddP;

class TPlatiF : public QDialog {
    Q_OBJECT
public:
    TPlatiF(payments::PaymentsRegister& reg, TAddDP& amountDueEditor, TAddP& paymentEditor,
            platform::Interaction& ui, QWidget* parent = nullptr);

    // The documents, carried out by whoever holds the engines: the current row's disposition or
    // dispatch note, and the payment situation of the listed rows.
    std::function<void(const payments::PaymentContract&, const store::ResultSet&, int row)>
        onListDocument;
    std::function<void(const payments::PaymentContract&, const store::ResultSet&)> onListSituation;

    // Shows the window modally for the contract; the list is closed when it closes.
    void ShowForContract(const QString& heading, const payments::PaymentContract& contract);
    // The first step of ShowForContract: heading, list, buttons (the window is not shown).
    void prepare(const QString& heading, const payments::PaymentContract& contract);

    void AdaugaDeplata1Click();
    void AdaugaPlata1Click();
    void EditPBClick();
    void DelDPBClick();
    void ListActBClick();
    void ListSitBClick();

protected:
    void done(int result) override;

private:
    void showCurrent();
    void run(const std::function<void()>& handler);

    payments::PaymentsRegister& m_reg;
    TAddDP& m_amountDueEditor;
    TAddP& m_paymentEditor;
    platform::Interaction& m_ui;
    QLabel* m_heading = nullptr;
    QLabel* m_rest = nullptr;
    QTableView* m_grid = nullptr;
    QHash<QString, QPushButton*> m_buttons;
};
