#pragma once
// The subcommands of terragest-admin. Each command lives in its own file and registers here.

#include <QStringList>

namespace admin {

// Runs the command line (program name first). Returns the process exit code; output goes to
// stdout, errors to stderr.
int run(const QStringList& arguments);

} // namespace admin
