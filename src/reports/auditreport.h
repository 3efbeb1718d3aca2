#pragma once
// "Raport Curtea de Conturi": the leases in force at some time in a period (expiring on or after
// its start, concluded on or before its end), in table order, filled into the editable model
// Lista.xls of the data folder. QtCore only.

#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/environment.h"

#include <QDate>

namespace reports {

// RaportCurteadeConturi: the list filled into `engine`; `unit` is the unit's name. The caller
// saves.
void RaportCurteadeConturi(TExportXLSModel& engine, store::Database& db,
                           const store::Environment& env, const QString& unit, const QDate& from,
                           const QDate& to);

} // namespace reports
