/*
 * Owns one workbook and the number of its active sheet; sheet access, counting and saving all pass
 * through sheet(), whose null check raises the error.
 */
#include "reports/modelworkbook.h"

#include "reports/reporterror.h"
#include "xls/error.h"
#include "xls/workbook.h"

namespace reports {

using namespace Qt::Literals::StringLiterals;

// Defined here because destroying the unique_ptr needs the complete xls::Workbook, which the
// header only declares.
ModelWorkbook::ModelWorkbook() = default;
ModelWorkbook::~ModelWorkbook() = default;

void ModelWorkbook::open(const QString& path) {
    // Dropped first, so a failed opening leaves no workbook open rather than the previous one.
    m_book.reset();
    m_book = xls::Workbook::open(path.toStdString());
    m_sheet = 1;
}

bool ModelWorkbook::isXlsx() const {
    return m_book && m_book->format() == xls::FileFormat::Xlsx;
}

void ModelWorkbook::close() {
    m_book.reset();
}

xls::Sheet& ModelWorkbook::sheet() const {
    if (!m_book)
        throw ReportError(u"Nu este deschis niciun fisier de lucru (model)."_s);
    return m_book->sheet(m_sheet);
}

int ModelWorkbook::sheetCount() const {
    // Called only for its check that a workbook is open.
    sheet();
    return m_book->sheetCount();
}

bool ModelWorkbook::selectSheet(int number) {
    if (number < 1 || number > sheetCount())
        return false;
    m_sheet = number;
    return true;
}

void ModelWorkbook::saveAndClose(const QString& path) {
    sheet();
    // Moved into a local, so the workbook is released even when save throws.
    const std::unique_ptr<xls::Workbook> book = std::move(m_book);
    try {
        book->save(path.toStdString());
    } catch (const xls::XlsError& e) {
        throw ReportError(QString::fromStdString(e.what()));
    }
}

} // namespace reports
