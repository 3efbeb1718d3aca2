#pragma once
// Where the program keeps its files on this system: the program folder (Data, Temp and result
// files) and the folder of the machine settings file (the "Windows folder" of the settings).
//   Linux: the executable's folder when it is writable (a portable install), otherwise
//   $XDG_DATA_HOME/Terragest; machine settings in $XDG_CONFIG_HOME/Terragest.
//   Windows: the same rule with %LOCALAPPDATA%; machine settings in the Windows folder when
//   files can be created there, otherwise in %APPDATA%\Terragest.
// The roots tried in turn for the default backup folder: drives D, E, F and G on Windows, the
// home folder elsewhere.
// Paths use "/" and have no trailing separator.

#include <QString>
#include <QStringList>

namespace platform {

// True when files can be created in `folder` (tried, not guessed from permission bits).
bool IsWritableFolder(const QString& folder);

// The program folder for an executable living in `executableFolder`.
QString ProgramFolderFor(const QString& executableFolder);

// The folder of the machine settings file; created when missing.
QString MachineSettingsFolder();

// Where the default backup folder may be made, in the order tried.
QStringList DefaultBackupRoots();

} // namespace platform
