#pragma once
// terragest-admin fill MODEL OUTPUT FOLDER STATEMENT [VALUE...]: fills the marker row of a
// spreadsheet model from a statement run on FOLDER's tables and saves the result as OUTPUT.

#include <QStringList>

#include <ostream>

namespace admin {

int fillCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace admin
