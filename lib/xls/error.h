#pragma once
// XlsError: every failure of the spreadsheet library (unreadable or damaged file, refused edit,
// refused save). The message names the file when one is concerned.

#include <stdexcept>
#include <string>

namespace xls {

class XlsError : public std::runtime_error {
public:
    explicit XlsError(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace xls
