#pragma once
// "Borderou Plati Arenda": the payment list a lessee hands out with the yearly rent, one row per
// lease in force in the year (concluded by 1 June, expiring after 1 January), with the gross
// rent for the whole surface; the editable model BordPLC.xls of the data folder works out the
// base, tax, contribution and net with its formulas from the rates written into its header.
// The rows go through a work table "BPA" + N + ".dbf", removed on every path. QtCore only.

#include "platform/interaction.h"
#include "reports/paymentslipchoices.h"
#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/adminsettings.h"
#include "store/environment.h"

namespace reports {

inline constexpr auto RentSlipReminder =
    "\nLa Contractele care nu sunt in lei, treceti Pretul unitar!";

// The rows of the list, in the order of the sheet.
store::ResultSet rentPaymentSlipRows(store::Database& db, const store::Environment& env,
                                     const PaymentSlipChoices& choices,
                                     const store::AdminSettings& admin, platform::Interaction& ui);

// BorderouPlati: the list filled into `engine`, then the reminder about unit prices. The caller
// saves.
void BorderouPlati(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                   const PaymentSlipChoices& choices, const store::AdminSettings& admin,
                   platform::Interaction& ui);

} // namespace reports
