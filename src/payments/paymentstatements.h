#pragma once
// The statements of the payments register: the list of one contract's Plati2 rows, and the
// INSERT, UPDATE and DELETE statements with the field values of amount-due and payment rows.
// Field names are fixed here; every value is bound.

#include "payments/amountdue.h"
#include "payments/paymentchecks.h"
#include "payments/paymentcontract.h"

#include <QStringList>
#include <QVariantList>

#include <utility>

namespace payments {

using Statement = std::pair<QString, QVariantList>;

// The Plati2 fields in table order, as the list holds them.
const QStringList& plati2ListFields();

// The contract's rows in date order (equal dates in the order they were added).
Statement listStatement(qint64 idcon);

// "Arenda aferenta anului 2015, conform contract nr.12/A/01.10.2010".
QString purposeText(const QString& year, const PaymentContract& contract);

// The values of a row in plati2ListFields() order.
QVariantList amountDueRow(qint64 idplata, const PaymentContract& contract,
                          const AmountDueValues& due);
QVariantList paymentRow(qint64 idplata, const PaymentContract& contract,
                        const PaymentValues& payment);

Statement insertRow(const QVariantList& row);
// Every field but IDCON and IDPLATA of the row with that IDPLATA.
Statement updatePayment(qint64 idplata, const QVariantList& row);
Statement deleteRow(qint64 idplata);

} // namespace payments
