#pragma once
// terragest-admin balance FOLDER [IDCON]: every contract's amounts due, payments and what remains
// (or one contract's), as CSV (the header IDCON,NRCON,NUME1,DEPLATA,PLATA,REST, amounts with two
// decimals, CRLF line ends). For scheduled jobs: exit 0, 1 when the folder or its tables cannot
// be read, 2 on a wrong command line.

#include <QStringList>

#include <ostream>

namespace admin {

int balanceCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace admin
