#pragma once
// The Romanian text a user reads for a failure of the table engine: the file named, what could
// not be done, and why when the operating system said why. The engine's own words are English
// (they name the fault for a developer); every text that reaches a window or a message goes
// through here. Words only: it decides nothing about the failure.

#include <QString>

#include <exception>
#include <string>

namespace dbf {
class DbError;
}

namespace store {

QString TableErrorText(const dbf::DbError& error);

// TableErrorText for a table engine failure, otherwise the exception's own text (UTF-8).
std::string UserErrorText(const std::exception& error);

} // namespace store
