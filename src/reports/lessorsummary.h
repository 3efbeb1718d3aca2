#pragma once
// "Centralizator pe Arendatori": per lessor of the contracts in force today, the total surface
// and value, filled into a copy of the stored model CENAREND (removed again). QtCore only.

#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/environment.h"

#include <QDate>

namespace reports {

// Centralizatorpearendatori: the caller saves.
void Centralizatorpearendatori(TExportXLSModel& engine, store::Database& db,
                               const store::Environment& env, const QDate& today);

} // namespace reports
