#pragma once
// "Centralizator Parcele - Arendasi": per tarla and parcel of the contracts in force, the number
// of contract parcels and the surface each lessee holds there, one column per lessee (in name
// order), filled into the editable model Cen1.xls of the data folder. Its 64 lessee columns are
// widened with copies when there are more lessees. The rows go through a work table
// "Centr" + N + ".DBF", removed on every path. QtCore only.

#include "platform/interaction.h"
#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/environment.h"

#include <QDate>
#include <QStringList>

namespace reports {

inline constexpr int ModelLesseeColumns = 64;

// The lessees of the contracts in force on `today`, in name order.
QStringList parcelSummaryLessees(store::Database& db, const QDate& today);

// TARLANR, PARCNR, TCON, SUP1..SUPn per tarla and parcel, for those lessees.
store::ResultSet parcelSummaryRows(store::Database& db, const store::Environment& env,
                                   const QStringList& lessees, const QDate& today,
                                   platform::Interaction& ui);

// ListedupaArendasArendator: the caller saves. More lessees than a sheet and a work table hold:
// ReportError naming the limit, and nothing is filled.
void ListedupaArendasArendator(TExportXLSModel& engine, store::Database& db,
                               const store::Environment& env, const QDate& today,
                               platform::Interaction& ui);

} // namespace reports
