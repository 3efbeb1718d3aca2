#pragma once
// terragest-admin report NAME FOLDER OUTPUT [OPTION...]: makes one of the program's reports from
// the tables of a data folder without a display, with the selection dialog's choices as options
// (an option left out means what the dialog's default or "* indiferent *" means), and saves the
// workbook as OUTPUT, which must not exist. Every report is one row of the table of reports in
// reportcommand.cpp: its name, its options and the function that makes it.

#include <QStringList>

#include <ostream>

namespace admin {

// `arguments` are the words after "report". Exit code 0; 1 when the report failed; 2 for an
// unknown report, an unknown or malformed option, or a missing argument. "--help" lists the
// reports and their options.
int reportCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace admin
