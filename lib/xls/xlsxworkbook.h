#pragma once
// Opening of .xlsx workbooks (Office Open XML in a zip); see xlsxbook.h for the model.

#include "xls/workbook.h"

#include <memory>
#include <string>

namespace xls {

std::unique_ptr<Workbook> openXlsx(std::string bytes);

} // namespace xls
