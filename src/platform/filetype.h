#pragma once
// RegisterSaveFileType: makes the desktop open save files (".tgs" in any letter case) with this
// program. Linux: a shared-mime-info type and a .desktop entry under $XDG_DATA_HOME, whose caches
// are refreshed by update-mime-database / update-desktop-database when those tools exist.
// Windows: the "tgsfile" class under the user's part of the classes root.
// Returns false when something could not be written; callers ignore the result.

#include <QString>

namespace platform {

inline constexpr auto SaveFileMimeType = "application/x-terragest-save";

// `extension` without the dot ("tgs"); `programFile` the executable; `iconFile` the icon shown.
bool RegisterSaveFileType(const QString& extension, const QString& programFile,
                          const QString& iconFile);

// The Exec value of the .desktop entry for `programFile`: the path quoted as the Desktop Entry
// rules ask, followed by " %f". Exposed for tests.
QString DesktopExecLine(const QString& programFile);

} // namespace platform
