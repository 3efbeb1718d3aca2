/*
 * Supplies no spreadsheet driver: callers of start() receive a null pointer.
 */
#include "reports/spreadsheetapplication.h"

namespace reports {

std::unique_ptr<SpreadsheetApplication> SpreadsheetApplication::start() {
    return nullptr;
}

} // namespace reports
