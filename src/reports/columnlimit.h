#pragma once
// How many columns of its own a report that gives one column per lessee, tarla or block can
// have: as many as both its sheet (256 columns in .xls) and its work table (255 fields in a
// dBASE table) hold beside their fixed columns. Asking for more is refused before anything is
// written, with a message naming the limit. The same for the rows of a list.

#include "reports/reporterror.h"
#include "reports/texportxlsmodel.h"

#include <QString>

#include <algorithm>

namespace reports {

inline constexpr int SheetColumns = 256;
inline constexpr int TableFields = 255;

// what: "arendasi", "tarlale", "blocuri fizice"; the other figures are the fixed columns.
inline void checkColumnCount(int count, int fixedSheetColumns, int fixedTableFields,
                             const QString& report, const QString& what) {
    const int limit = std::min(SheetColumns - fixedSheetColumns, TableFields - fixedTableFields);
    if (count > limit)
        throw ReportError(
            QStringLiteral("%1: sunt %2 %3, dar raportul are loc pentru cel mult %4 %3 (o coloana "
                           "pentru fiecare). Raportul nu a fost facut.")
                .arg(report)
                .arg(count)
                .arg(what)
                .arg(limit));
}

inline constexpr int SheetRows = 65536;

// The most lines a list filled at the marker row can have in a sheet of `sheetRows` rows whose
// last used row is `lastRow`. The lines take the marker row's place, but the sheet keeps the
// marker row below its copies until they are all inserted: that row must fit too.
inline constexpr int listRowLimit(int sheetRows, int lastRow) {
    return sheetRows - lastRow;
}

// A list of `rows` rows for the model open in `engine` (its marker row among its used rows);
// on refusal the model is closed.
inline void checkRowCount(TExportXLSModel& engine, int rows, const QString& report) {
    const int limit = listRowLimit(SheetRows, engine.lastRow());
    if (rows <= limit)
        return;
    engine.close();
    throw ReportError(QStringLiteral("%1: sunt %2 randuri, dar foaia de calcul are loc pentru "
                                     "cel mult %3. Raportul nu a fost facut.")
                          .arg(report)
                          .arg(rows)
                          .arg(limit));
}

} // namespace reports
