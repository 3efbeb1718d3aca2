#pragma once
// terragest-admin check cnp|cf|email|phone TEXT: runs one check of what an editor accepts.
// Exit code 0 when the text passes, 1 when it fails, 2 on a wrong command line.

#include <QStringList>

#include <ostream>

namespace admin {

int checkCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace admin
