#pragma once
// Names of the result files that reports leave in the program folder: the first free or
// freeable "Rap" + N + ".xls". A result still open in a spreadsheet application is skipped.

#include <QString>

namespace reports {

// True when `path` does not exist or could be deleted now. A file counts as open in another
// program when deleting it fails or an office suite's lock file ".~lock.NAME#" stands beside it.
bool freeFileName(const QString& path);

// folder + "/Rap" + N + extension (".xls", or ".xlsx" for a workbook of that kind) for the first
// N from 0 to 100 that is free; empty when none is.
QString NextResultFileName(const QString& folder,
                           const QString& extension = QStringLiteral(".xls"));

} // namespace reports
