#pragma once
// terragest-admin remote: the remote backup from the command line, for a scheduled off-site copy:
//   remote [--email E] [--password-file F] [--host HOST[:PORT]] [--settings-folder FOLDER]
//          store FOLDER [REMARK] | list | fetch ID FILE | delete ID
// The service comes from the machine settings (as for the program's window), the account from
// the options or the machine settings keys RemoteEmail and RemotePassword (sealed for the user).
// The machine settings are those of this system's folder (platform::MachineSettingsFolder), or
// of the folder --settings-folder names: a copy kept elsewhere, or a test's own.
// The same exchange code as the window; waits on its own event loop.

#include <QStringList>

#include <ostream>

namespace admin {

int remoteCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace admin
