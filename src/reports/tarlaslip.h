#pragma once
// "Borderou Contracte - Tarlale": one line per contract in force after today, with its surface
// in each tarla, one column per tarla (numbers in numeric order, then other names in text
// order), filled into a copy of the stored model BORDEROU (its .xlsx twin past an .xls sheet's
// rows). The rows go through a work table "Tmp" + N + ".dbf"; the work table and the model copy
// are removed on every path. QtCore only.

#include "platform/interaction.h"
#include "reports/texportxlsmodel.h"
#include "sql/compactrows.h"
#include "sql/database.h"
#include "store/environment.h"

#include <QDate>
#include <QStringList>

namespace reports {

// Tarla numbers in column order: numbers by value, then the rest by text.
void sortTarlas(QStringList& tarlas);

// CONTRACT, DATACON, NUME1, CNP1, NRANI, T0..Tn-1 (the surface in tarla i of `tarlas`).
store::CompactRows tarlaSlipRows(store::Database& db, const store::Environment& env,
                                 const QDate& today, QStringList& tarlas,
                                 platform::Interaction& ui);

// The slip of `rows` (as tarlaSlipRows gives them) filled into a copy of the model; more lines
// than an .xls sheet holds go to the model's .xlsx twin, with one line to the user.
void fillTarlaSlip(TExportXLSModel& engine, const store::Environment& env,
                   const store::CompactRows& rows, const QStringList& tarlas, const QDate& today);

// BorderouContracteTarlale: the caller saves. More tarlas than a sheet and a work table hold:
// ReportError naming the limit. No contract in force: the sheet with its header and no line.
void BorderouContracteTarlale(TExportXLSModel& engine, store::Database& db,
                              const store::Environment& env, const QDate& today,
                              platform::Interaction& ui);

} // namespace reports
