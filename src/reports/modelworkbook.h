#pragma once
// ModelWorkbook: the one workbook a spreadsheet engine has open, with its active sheet. Every
// access while none is open raises ReportError; saving closes it.

#include <QString>

#include <memory>

namespace xls {
class Workbook;
class Sheet;
} // namespace xls

namespace reports {

class ModelWorkbook {
public:
    ModelWorkbook();
    ~ModelWorkbook();

    // Opens the model (xls::XlsError when it cannot be read) and selects sheet 1.
    void open(const QString& path);
    bool isOpen() const { return m_book != nullptr; }
    // Whether the open workbook is an .xlsx (false when none is open).
    bool isXlsx() const;
    void close();

    xls::Sheet& sheet() const;
    int sheetCount() const;
    // Selects a sheet by number; false (and nothing changes) when there is no such sheet.
    bool selectSheet(int number);

    // Saves to `path`, which must not exist, and closes the workbook (also when saving fails,
    // which raises ReportError).
    void saveAndClose(const QString& path);

private:
    std::unique_ptr<xls::Workbook> m_book;
    int m_sheet = 1;
};

} // namespace reports
