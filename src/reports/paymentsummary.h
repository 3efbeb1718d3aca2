#pragma once
// "Centralizator Plati efectuate": per contract, the amounts due and the payments of one year
// (any contract type), with the gross the amounts due were worked out from (their stored
// quantity times unit price), filled into the stored model CenPlati. QtCore only.

#include "reports/paymentslipchoices.h"
#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/environment.h"

#include <QDate>

namespace reports {

// NUME1, NRCON, NRCPER, DATACON, BRUT, DEPLATA, PLATA per contract, by lessor and number.
store::ResultSet paymentSummaryRows(store::Database& db, const PaymentSlipChoices& choices);

// Centralizatorplati: those rows filled into `engine` (on a copy of the model, removed again),
// dated `today`. The caller saves.
void Centralizatorplati(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                        const PaymentSlipChoices& choices, const QDate& today);

} // namespace reports
