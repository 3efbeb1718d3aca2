#pragma once
// The statistics return ("Statistica - Raport"): the leases in force in a year, one row per
// contract, locality and land-use category (arable 1, any other 2) of at least one hectare,
// filled into sheet 2 of the stored .xlsx model STATISTICA by our own engine, so no spreadsheet
// application is needed. The rows are gathered in a work table "Statis" + N + ".dbf" of the
// program folder, which is removed on every path. QtCore only.

#include "reports/texpxlsole.h"
#include "sql/database.h"
#include "store/environment.h"

#include <QString>

namespace reports {

// The working file of the statistics engine: "XLSTmp" + N + ".xlsx", the model's own format.
QString statisticsWorkingFile(const store::Environment& env);

// The rows of the return for year `year` (JUD1, LOC1, NRCON, PER, SUPRAFT, REDEV, CATEGN),
// through the work table.
store::ResultSet statisticsRows(store::Database& db, const store::Environment& env,
                                const QString& county, int year);

// StatisticaRaport: the rows filled into `engine` (opened on a temporary copy of the model,
// removed again). The caller finishes the engine (saves and shows).
void StatisticaRaport(TExpXLSOLE& engine, store::Database& db, const store::Environment& env,
                      const QString& county, int year);

} // namespace reports
