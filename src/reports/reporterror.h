#pragma once
// ReportError: a report could not be made (no workbook open, an unreadable model, a failed save).
// Its message is fit to show a user.

#include "sql/usererror.h"

namespace reports {

class ReportError : public store::UserError {
public:
    using UserError::UserError;
};

} // namespace reports
