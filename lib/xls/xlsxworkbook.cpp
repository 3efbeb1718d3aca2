/*
 * Refuses every .xlsx workbook: openXlsx throws an XlsError, leaving the bytes unread.
 */
#include "xls/xlsxworkbook.h"

namespace xls {

std::unique_ptr<Workbook> openXlsx(std::string) {
    throw XlsError(".xlsx workbooks are not supported yet");
}

} // namespace xls
