#pragma once
// terragest-admin repair FOLDER [TABLE]: the program's "Reparare tabele" on a data folder (every
// table, or the one named): damaged tables repaired, their damaged files kept beside them, the
// dropped records listed in a workbook and the change log, counters resynchronised.
// Prints what it did; returns 0, 1 when a table could not be repaired, 2 on a wrong command line,
// 3 (RefusedExitCode) where this machine's locks are not proven to reach the other installations.

#include <QStringList>

#include <ostream>

namespace admin {

int repairCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace admin
