#pragma once
// store::FileError: a file that could be opened but not read or written to the end, with a
// message fit to show a user.

#include "sql/usererror.h"

namespace store {

class FileError : public UserError {
public:
    using UserError::UserError;
};

} // namespace store
