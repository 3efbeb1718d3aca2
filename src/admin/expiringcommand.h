#pragma once
// terragest-admin expiring FOLDER [--days N]: the contracts in force that expire within the next
// N days (the data folder's setting, 60 when never set), soonest first, as CSV for a scheduled
// mail: the header NRCON,DATACON,EXPIRA,NUME1,NUME2,SUPRAFT, dates YYYY-MM-DD, the surface in its
// shortest form with ".", CRLF line ends. Exit 0, 1 when the tables cannot be read, 2 on a wrong
// command line.

#include <QDate>
#include <QStringList>

#include <ostream>

namespace admin {

int expiringCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);
// The same with a given day as today (tests).
int expiringCommandOn(const QDate& today, const QStringList& arguments, std::ostream& out,
                      std::ostream& err);

} // namespace admin
