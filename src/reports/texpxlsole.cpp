/*
 * Fills a copy of a model in memory and saves it under a working file name chosen when the model
 * is opened. Open comes first, then replacements, row copies and list fills on the selected sheet,
 * and Finish ends the work by saving and closing the book. Each FillList uses up one "#DBF"
 * marker, so repeated calls move on through the blocks of a sheet.
 */
#include "reports/texpxlsole.h"

#include "reports/cellwalk.h"
#include "reports/reporterror.h"
#include "xls/error.h"
#include "xls/sheet.h"

#include <QFileInfo>

namespace reports {

using namespace Qt::Literals::StringLiterals;

TExpXLSOLE::TExpXLSOLE(platform::Interaction& ui,
                       std::function<QString(const QString&, const QString&)> makeWorkingFile)
    : m_ui(ui)
    , m_makeWorkingFile(std::move(makeWorkingFile)) {}

TExpXLSOLE::~TExpXLSOLE() = default;

bool TExpXLSOLE::Open(const QString& modelPath, bool applicationMode) {
    m_book.close();
    m_application.reset();
    if (!QFileInfo(modelPath).isFile())
        return false;
    // The working name is asked for after the model is known to exist, so a missing model uses up
    // no name.
    m_workingFile = m_makeWorkingFile(u"XLSTmp"_s, u".xls"_s);
    if (applicationMode)
        m_application = SpreadsheetApplication::start();
    // No spreadsheet program can be driven here: the file itself is filled.
    m_application.reset();
    // A missing model gives false, but one that exists and cannot be read ends in a ReportError,
    // so callers have two failures to handle.
    try {
        m_book.open(modelPath);
    } catch (const xls::XlsError& e) {
        throw ReportError(QString::fromStdString(e.what()));
    }
    m_zeroText.clear();
    return true;
}

xls::Sheet& TExpXLSOLE::sheet() const {
    return m_book.sheet();
}

int TExpXLSOLE::sheetCount() const {
    return m_book.sheetCount();
}

void TExpXLSOLE::SelectSheet(int number) {
    m_book.selectSheet(number);
}

void TExpXLSOLE::Replace(const QString& marker, const QVariant& value) {
    xls::Sheet& s = sheet();
    if (marker.isEmpty())
        return;
    const QString valueText = value.toString();
    walkCells(s, [&](int r, int c) {
        const QString t = cellText(s, r, c);
        // A cell that holds nothing but the marker takes the value with its own type, so a number
        // stays a number. The text is not trimmed here: a marker with spaces around it goes
        // through the text replacement below and the cell stays text.
        if (t.compare(marker, Qt::CaseInsensitive) == 0) {
            writeValue(s, r, c, value);
            return true;
        }
        QString result = t;
        bool replaced = false;
        // The search goes on behind the inserted text, so a value that contains its own marker
        // cannot loop for ever. Marker "#A" with value "x#A" turns "#A #A" into "x#A x#A" and
        // stops.
        for (qsizetype p = result.indexOf(marker, 0, Qt::CaseInsensitive); p >= 0;
             p = result.indexOf(marker, p + valueText.size(), Qt::CaseInsensitive)) {
            result.replace(p, marker.size(), valueText);
            replaced = true;
        }
        if (replaced)
            writeValue(s, r, c, result);
        return true;
    });
}

void TExpXLSOLE::WriteCell(int row, int column, const QVariant& value) {
    writeValue(sheet(), row, column, value);
}

QVariant TExpXLSOLE::ReadCell(int row, int column) const {
    return cellValue(sheet(), row, column);
}

void TExpXLSOLE::CopyRows(int firstSourceRow, int destinationRow, int count) {
    // The block is copied once as a whole: first row 4 and count 3 copy rows 4 to 6.
    if (count > 0)
        sheet().insertRowCopies(firstSourceRow, firstSourceRow + count - 1, destinationRow, 1);
}

void TExpXLSOLE::InsertRowCopies(int row, int count) {
    if (count > 0)
        sheet().insertRowCopies(row, row, row, count);
    progress = false;
}

void TExpXLSOLE::FillList(const store::ResultSet& data) {
    xls::Sheet& s = sheet();
    int markerRow = 0;
    walkCells(s, [&](int r, int c) {
        if (cellText(s, r, c).trimmed().compare(u"#DBF"_s, Qt::CaseInsensitive) == 0) {
            s.setEmpty(r, c);
            markerRow = r;
            // Stopping here leaves later "#DBF" cells in place for the following calls.
            return false;
        }
        return true;
    });
    if (markerRow == 0)
        return;
    const int records = data.rowCount();
    // The marker row takes a record itself, so one copy fewer is needed: 4 records at row 10 need
    // 3 copies and fill rows 10 to 13. The copies carry the same field markers, so reading the
    // columns from markerRow afterwards still works.
    InsertRowCopies(markerRow, records - 1);
    const std::vector<MarkerColumn> columns = markerColumns(s, markerRow, data);
    for (int i = 0; i < records; ++i) {
        writeRecord(s, markerRow + i, columns, data, i, i + 1, m_zeroText);
        if ((i + 1) % 200 == 0)
            m_ui.processEvents();
    }
}

void TExpXLSOLE::Finish(bool show) {
    m_book.saveAndClose(m_workingFile);
    if (show)
        m_ui.openDocument(m_workingFile);
}

} // namespace reports
