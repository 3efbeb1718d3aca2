/*
 * Turns a model workbook into a finished report held in m_book, the one workbook all calls share.
 * A report opens a model, replaces its markers, fills its list and then saves, which also closes
 * the workbook. Cell calls act on the currently selected sheet. Both FillList forms hand fill() a
 * function giving record i, and fill() passes a row writer to the sheet. For an .xlsx that writer
 * runs as late as the save, so it must not depend on anything the report has already let go.
 */
#include "reports/texportxlsmodel.h"

#include "reports/cellwalk.h"
#include "reports/reporterror.h"
#include "reports/resultfiles.h"
#include "xls/sheet.h"

#include <QFileInfo>

#include <memory>

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {
// Filling a long list lets the window repaint now and then, not after every row.
constexpr int RowsBetweenRepaints = 200;
} // namespace

TExportXLSModel::TExportXLSModel(platform::Interaction& ui, QString resultFolder)
    : ZeroValue(u"-"_s)
    , m_ui(ui)
    , m_resultFolder(std::move(resultFolder)) {}

TExportXLSModel::~TExportXLSModel() = default;

// The previous model is closed and ZeroValue reset even when the new path turns out to be missing,
// so a report sets its own ZeroValue after this call and before FillList. A workbook that fails to
// load gives false, not an exception.
bool TExportXLSModel::OpenModel(const QString& modelPath) {
    m_book.close();
    ZeroValue = u"-"_s;
    if (!QFileInfo(modelPath).isFile())
        return false;
    try {
        m_book.open(modelPath);
    } catch (const std::exception&) {
        m_book.close();
        return false;
    }
    return true;
}

xls::Sheet& TExportXLSModel::sheet() const {
    return m_book.sheet();
}

int TExportXLSModel::sheetCount() const {
    return m_book.sheetCount();
}

void TExportXLSModel::selectSheet(int number) {
    if (!m_book.selectSheet(number))
        throw ReportError(u"Foaia %1 nu exista in model."_s.arg(number));
}

// Matches the marker anywhere in a cell, ignoring case, and replaces its first occurrence there. A
// changed cell also loses its outer spaces: with marker "#an" and value "2024", " Anul #AN / #AN "
// becomes "Anul 2024 / #AN".
void TExportXLSModel::ReplaceText(const QString& marker, const QString& value) {
    xls::Sheet& s = sheet();
    const QString key = marker.trimmed();
    if (key.isEmpty())
        return;
    walkCells(s, [&](int r, int c) {
        const QString text = cellText(s, r, c).trimmed();
        const qsizetype p = text.indexOf(key, 0, Qt::CaseInsensitive);
        if (p >= 0) {
            QString replaced = text;
            replaced.replace(p, key.size(), value);
            writeValue(s, r, c, replaced);
        }
        return true;
    });
}

// Unlike ReplaceText, the marker must be the cell's whole trimmed text, since the cell becomes a
// number. The value counts ten-thousandths: 125000 is written as 12.5.
void TExportXLSModel::ReplaceNumber(const QString& marker, qint64 fixedPoint) {
    xls::Sheet& s = sheet();
    const QString key = marker.trimmed();
    walkCells(s, [&](int r, int c) {
        if (cellText(s, r, c).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            s.setNumber(r, c, double(fixedPoint) / 10000.0);
        return true;
    });
}

void TExportXLSModel::FillList(const store::ResultSet& data, int firstRow) {
    // A negative firstRow counts as 0, and one past the end gives zero records, not a negative
    // count.
    const int from = std::max(0, firstRow);
    // The rows are shared, not copied: an .xlsx sheet fills its copies as it writes them.
    fill(data.names, data.kinds, std::max(0, data.rowCount() - from),
         [rows = data.rows, from](int i) { return rows[from + i]; });
}

void TExportXLSModel::FillList(const store::CompactRows& data, int firstRow) {
    const int from = std::max(0, firstRow);
    // An .xlsx sheet fills its copies when it writes them, after the caller's rows may be gone.
    std::shared_ptr<const store::CompactRows> kept;
    // An .xls is filled before this call returns, so it reads the caller's rows directly and
    // spares the copy.
    if (m_book.isXlsx())
        kept = std::make_shared<const store::CompactRows>(data);
    const store::CompactRows* rows = kept ? kept.get() : &data;
    // Capturing `kept` keeps the copy alive as long as the row writer; `rows` alone would dangle
    // by the time an .xlsx is saved.
    fill(data.names(), data.kinds(), std::max(0, data.rowCount() - from),
         [rows, kept, from](int i) { return rows->row(from + i); });
}

void TExportXLSModel::fill(const QStringList& fields, const QList<store::ColumnKind>& kinds,
                           int records, std::function<QVariantList(int)> values) {
    xls::Sheet& s = sheet();
    int markerRow = 0;
    walkCells(s, [&](int r, int c) {
        if (cellText(s, r, c).trimmed().compare(u"#DBF"_s, Qt::CaseInsensitive) == 0) {
            // Every "#DBF" cell is emptied, including those on rows that lose to a later one, so
            // the marker text does not reach the result.
            s.setEmpty(r, c);
            markerRow = r;
        }
        return true;
    });
    if (markerRow == 0)
        return;

    // The copies stand where the marker row stood, the marker row goes; an .xlsx sheet makes
    // each copy only when it writes it out, so what the fill reads is held by value.
    const std::vector<MarkerColumn> columns = markerColumns(s, markerRow, fields);
    // ZeroValue is copied here, so changing it later does not affect this list. The Interaction is
    // held by reference and must outlive the save.
    s.fillRows(markerRow, records,
               [columns, kinds, values = std::move(values), zero = ZeroValue,
                &ui = m_ui](xls::Sheet& sheet, int row, int i) {
                   // Numbering starts at 1 for each fill, whatever firstRow was: with firstRow 10,
                   // record 10 is numbered 1.
                   writeRecord(sheet, row, columns, kinds, values(i), i + 1, zero);
                   if ((i + 1) % RowsBetweenRepaints == 0)
                       ui.processEvents();
               });
}

void TExportXLSModel::WriteCell(int row, int column, const QVariant& value) {
    writeValue(sheet(), row, column, value);
}

QVariant TExportXLSModel::ReadCell(int row, int column) const {
    return cellValue(sheet(), row, column);
}

void TExportXLSModel::InsertRowCopies(int firstRow, int lastRow, int destinationRow, int count) {
    if (count > 0)
        sheet().insertRowCopies(firstRow, lastRow, destinationRow, count);
}

void TExportXLSModel::InsertColumnCopies(int firstColumn, int lastColumn, int destinationColumn,
                                         int count) {
    // Callers may pass a computed count: the tarla slip asks for n - 1 copies, which is 0 for one
    // tarla and -1 for none, and both leave the sheet alone.
    if (count > 0)
        sheet().insertColumnCopies(firstColumn, lastColumn, destinationColumn, count);
}

void TExportXLSModel::DeleteRows(int firstRow, int count) {
    if (count > 0)
        sheet().deleteRows(firstRow, count);
}

int TExportXLSModel::ColumnWidth(int column) const {
    return sheet().columnWidth(column);
}

void TExportXLSModel::SetColumnWidth(int column, int width) {
    sheet().setColumnWidth(column, width);
}

int TExportXLSModel::lastRow() const {
    return sheet().lastRow();
}

int TExportXLSModel::lastColumn() const {
    return sheet().lastColumn();
}

void TExportXLSModel::saveAs(const QString& path) {
    m_book.saveAndClose(path);
}

QString TExportXLSModel::SaveAndShow() {
    if (!m_book.isOpen())
        return {};
    // The extension is chosen while the book is still open, because saveAs closes it.
    m_resultFile = NextResultFileName(m_resultFolder, m_book.isXlsx() ? u".xlsx"_s : u".xls"_s);
    if (m_resultFile.isEmpty()) {
        // With no free name the filled model is dropped, and resultFile() is empty too.
        m_book.close();
        return {};
    }
    saveAs(m_resultFile);
    m_ui.openDocument(m_resultFile);
    return m_resultFile;
}

void TExportXLSModel::close() {
    m_book.close();
}

} // namespace reports
