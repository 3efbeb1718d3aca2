/*
 * Decides whether a report fits the open .xls model and, if not, swaps it for the .xlsx twin or
 * refuses with a ReportError. Both entry points do nothing when the data fits, otherwise try
 * openTwin, and then check again against the larger sheet. After a successful swap the engine
 * holds a freshly opened workbook, and a refusal leaves it closed.
 */
#include "reports/longlists.h"

#include "reports/columnlimit.h"
#include "reports/reporterror.h"
#include "store/files.h"

#include <QFile>
#include <QFileInfo>

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int XlsxRows = 1048576;

// A file that cannot be read gives an empty array, which does not match the bytes of a delivered
// model, so it counts as edited.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The limit depends on the format and on how far the model's own rows reach, so the model must
// already be open.
bool listFits(const TExportXLSModel& engine, int rows) {
    const int sheetRows = engine.modelIsXlsx() ? XlsxRows : SheetRows;
    return rows <= listRowLimit(sheetRows, engine.lastRow());
}

QString xlsxTwin(const QString& file) {
    const QString twin = u":/models/"_s + QFileInfo(file).completeBaseName() + u".xlsx"_s;
    return QFileInfo::exists(twin) ? twin : QString();
}

namespace {

constexpr int XlsxColumns = 16384;

// Opens the twin of `file` instead of the model open in `engine` and tells the user `why`; false
// (nothing changed) when there is none or the open model is not the delivered one.
bool openTwin(TExportXLSModel& engine, const store::Environment& env, const QString& file,
              const QString& opened, const QString& report, const QString& why) {
    const QString twin = xlsxTwin(file);
    // Compared byte by byte, because the twin mirrors only the delivered layout: swapping it in
    // for an edited model would silently drop the user's changes.
    const bool delivered =
        !file.isEmpty() &&
        contents(opened) == contents(u":/models/"_s + QFileInfo(file).fileName());
    if (twin.isEmpty() || !delivered)
        return false;
    const QString copy =
        store::MakeTempFileName(env, QFileInfo(file).completeBaseName(), u".xlsx"_s);
    // This throws instead of returning false, since the callers take false to mean that no twin
    // applies and would report a size limit instead of the failed write.
    if (copy.isEmpty() || !store::ExtractResourceToFile(twin, copy)) {
        engine.close();
        throw ReportError(u"Nu pot scrie modelul %1 in %2 !"_s.arg(QFileInfo(twin).fileName(),
                                                                   env.programFolder));
    }
    // The engine reads the whole file when it opens it: the copy goes at once.
    const bool open = engine.OpenModel(copy);
    QFile::remove(copy);
    // Tested only after the removal, so a failed opening leaves no copy behind either.
    if (!open)
        throw ReportError(u"Modelul %1 nu poate fi deschis."_s.arg(QFileInfo(twin).fileName()));
    engine.interaction().message(report, why + u": raportul este scris ca registru .xlsx."_s,
                                 platform::Button::Ok, platform::MessageKind::Information);
    return true;
}

} // namespace

void fitListModel(TExportXLSModel& engine, const store::Environment& env, const QString& file,
                  const QString& opened, int rows, const QString& report) {
    if (listFits(engine, rows))
        return;
    const QString why =
        u"Lista are %1 randuri, mai multe decat incap intr-o foaie .xls (65536)"_s.arg(rows);
    // On false the original model is still open, so the check measures against that sheet.
    if (!openTwin(engine, env, file, opened, report, why)) {
        checkRowCount(engine, rows, report); // refuses, naming the limit
        return;
    }
    if (!listFits(engine, rows)) {
        // The limit is worked out before the close because lastRow() describes the open model, by
        // now the twin.
        const int limit = listRowLimit(XlsxRows, engine.lastRow());
        engine.close();
        throw ReportError(u"%1: sunt %2 randuri, dar foaia de calcul are loc pentru cel mult %3. "
                          "Raportul nu a fost facut."_s.arg(report)
                              .arg(rows)
                              .arg(limit));
    }
}

// With 6 fixed columns, up to 250 others stay in the .xls, 251 call for the twin, and more than
// 16378 are refused even there.
void fitWideModel(TExportXLSModel& engine, const store::Environment& env, const QString& file,
                  const QString& opened, int columns, int fixed, const QString& report,
                  const QString& what) {
    if (columns <= SheetColumns - fixed)
        return;
    const QString why = u"Raportul are %1 %2, mai multe decat incap intr-o foaie .xls (%3 "
                        "coloane)"_s.arg(columns)
                            .arg(what)
                            .arg(SheetColumns);
    if (!openTwin(engine, env, file, opened, report, why)) {
        // checkColumnCount gets only numbers and cannot close the engine, so that is done first.
        engine.close();
        checkColumnCount(columns, fixed, 0, report, what);
        return;
    }
    if (columns > XlsxColumns - fixed) {
        engine.close();
        throw ReportError(u"%1: sunt %2 %3, dar raportul are loc pentru cel mult %4 %3 (o coloana "
                          "pentru fiecare). Raportul nu a fost facut."_s.arg(report)
                              .arg(columns)
                              .arg(what)
                              .arg(XlsxColumns - fixed));
    }
}

} // namespace reports
