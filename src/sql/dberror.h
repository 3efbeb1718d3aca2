#pragma once
// store::DbError: a failed statement or table operation, with a message fit to show a user.

#include "sql/usererror.h"

namespace store {

class DbError : public UserError {
public:
    using UserError::UserError;
};

} // namespace store
