#pragma once
// terragest-admin sql FOLDER STATEMENT [VALUE...]: runs one statement on the tables of a data
// folder. Rows are printed as CSV (RFC 4180: UTF-8, a header line, CRLF line ends, fields with a
// comma, quote or line break quoted; dates YYYY-MM-DD, numbers in their shortest form with "."
// and no grouping, NULL empty), written out as the rows arrive; a failure after some rows leaves
// them printed and exits with 1. Other statements print the number of rows changed.
// VALUEs are bound in order: a whole number without leading zeros binds as an integer, a decimal
// number whose text is its shortest form ("1.5", not "1.50") as a real, anything else as text
// (an ISO date "YYYY-MM-DD" is text, which is how dates are compared).

#include <QStringList>
#include <QVariant>

#include <ostream>

namespace admin {

// A statement that may write is refused, with the reason on `err`, when this machine's locks are
// not proven to reach the other installations of the folder (store/sharedfolder.h).
inline constexpr int RefusedExitCode = 3;

// `arguments` are the words after "sql". Returns the exit code: 0, 1 on a failed statement,
// 2 on a wrong command line, RefusedExitCode on a refused write.
int sqlCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

QVariant commandLineValue(const QString& text);
// One CSV line of fields, quoted where needed, ending in CRLF (for commands that print a few
// lines; the query output streams through its own writer).
QString csvLine(const QStringList& fields);

} // namespace admin
