#pragma once
// terragest-admin init FOLDER: the table steps of the program's start-up on a data folder:
// missing tables created, missing models written, the layout upgrade, the weekly pack when it is
// due, identifier counters resynchronised.
// Returns 0, 1 on a failure (said on `err`), 2 on a wrong command line, 3 (RefusedExitCode) where
// this machine's locks are not proven to reach the other installations of the folder.

#include <QStringList>

#include <ostream>

namespace admin {

int initCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace admin
