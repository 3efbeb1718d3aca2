#pragma once
// Where the program keeps its files on this system: the program folder (Data, Temp, the updater
// and the result files) and the folder of the machine settings file (the "Windows folder" of the
// settings). An installed program writes nothing into its installation folder, whatever its
// rights:
//   - a portable copy (a folder the program was unpacked into, marked by the file
//     "Terragest.portable" beside the executable) keeps its files beside the executable;
//   - an installation whose installer chose a per-machine folder (the file "Terragest.shared"
//     beside the executable, its first line the folder) keeps them there;
//   - any other installation keeps them in the user's data folder: Linux $XDG_DATA_HOME/Terragest,
//     Windows %LOCALAPPDATA%\Terragest.
// Machine settings: Linux $XDG_CONFIG_HOME/Terragest; Windows the Windows folder when files can
// be created there, otherwise %APPDATA%\Terragest.
// The roots tried in turn for the default backup folder: drives D, E, F and G on Windows, the
// home folder elsewhere.
// Paths use "/" and have no trailing separator. Decides places only: it creates the folder it
// names.

#include <QString>
#include <QStringList>

namespace platform {

// The marker files beside the executable.
inline constexpr auto PortableMarker = "Terragest.portable";
inline constexpr auto SharedFolderFile = "Terragest.shared";

// How the copy in `executableFolder` keeps its files.
enum class Layout { Portable, Shared, PerUser };
Layout LayoutOf(const QString& executableFolder);

// The program folder for an executable living in `executableFolder`; created when missing.
QString ProgramFolderFor(const QString& executableFolder);

// The folder of the machine settings file; created when missing.
QString MachineSettingsFolder();

// Where the default backup folder may be made, in the order tried.
QStringList DefaultBackupRoots();

} // namespace platform
