#pragma once
// openXlsx: the entry point the format detection uses for .xlsx (Office Open XML in a zip);
// the workbook itself is XlsxBook (xlsxbook.h).

#include "xls/workbook.h"

#include <memory>
#include <string>

namespace xls {

std::unique_ptr<Workbook> openXlsx(std::string bytes);

} // namespace xls
