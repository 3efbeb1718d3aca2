#pragma once
// "Fisa arendator": what one lessor, matched by the CNP (or fiscal code) of the contracts, has
// with the town hall, filled into a copy of the delivered model FISAAREND: the first sheet lists
// the lessor's contracts with their parcels and surfaces, the second per year and contract the
// gross amount, what was withheld (income tax and health contribution), the net due, what was
// paid and what remains. Amounts are summed in bani, so every figure is the money to the ban.
// QtCore only; the caller saves and shows the result.

#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/environment.h"

#include <QDate>

namespace reports {

// The lessor's contracts and parcels: NRCON (with "/" and the suffix), DATACON, EXPIRA, NUME2,
// TARLA, PARCELA, SUPRAF; one row per parcel, one with an empty parcel for a contract without.
store::ResultSet lessorParcels(store::Database& db, const QString& cnp);
// Per year and contract of the lessor: ANAFERENT, NRCON, BRUT, RETINUT, DEPLATA, PLATA, REST, and
// IDCON last (not in the model). The gross of an amount due is its BUC x PRETU in whole lei
// (never below its net); payments withhold nothing.
store::ResultSet lessorAmounts(store::Database& db, const QString& cnp);

// Fills the statement of the lessor with code `cnp` (trimmed). Throws ReportError when the code
// is empty or no contract has it.
void FisaArendator(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                   const QString& commune, const QString& cnp, const QDate& today);

} // namespace reports
