#pragma once
// Lists longer or wider than an .xls sheet holds (65536 rows, 256 columns): the delivered models
// that can outgrow it come with an .xlsx twin of the same layout, styles and formulas
// (":/models/APIA.xlsx" beside ":/models/APIA.xls"), which the report fills instead, saying so in
// one line. A model edited by the user has no twin: such a list is refused before anything is
// written, as before.

#include "reports/texportxlsmodel.h"
#include "store/environment.h"

#include <QString>

namespace reports {

// Whether `rows` copies of the marker row fit the sheet of the model open in `engine` (always
// for an .xlsx, up to its 1048576 rows).
bool listFits(const TExportXLSModel& engine, int rows);

// The twin resource of the delivered model `file` ("APIA.xls" -> ":/models/APIA.xlsx"); empty
// when it has none.
QString xlsxTwin(const QString& file);

// When `rows` do not fit the .xls model open in `engine` (a copy of the delivered model `file`,
// or `opened`, the user's copy of it in the data folder), opens the twin instead and tells the
// user; when the model has no twin or the user's copy differs from the delivered model, refuses
// the list (ReportError, the model closed). Nothing happens when the rows fit.
// The one line goes to the engine's interaction.
void fitListModel(TExportXLSModel& engine, const store::Environment& env, const QString& file,
                  const QString& opened, int rows, const QString& report);

// The same for a report that gives `columns` columns of their own (one per block, ...) beside the
// `fixed` columns of its model; `what` names them in the messages ("blocuri fizice").
void fitWideModel(TExportXLSModel& engine, const store::Environment& env, const QString& file,
                  const QString& opened, int columns, int fixed, const QString& report,
                  const QString& what);

} // namespace reports
