#pragma once
// HandOver: what becomes of a verified offer of the updater. On Windows the signed installer is
// started (detached, from the program folder, for the user to go through); on Linux the package
// is left where the updater put it, for the administrator to install. It is given Updater::run's
// result, so what it starts is the file that run offered after checking its signature; it looks
// for nothing else to start. Logs whether the installer started.

#include "update/updater.h"

#include <QString>

#include <functional>

namespace update {

enum class Handover {
    Nothing,    // nothing was offered
    Left,       // a Linux package, left in place
    Started,    // the installer is running
    NotStarted, // the installer could not be started
};

Handover HandOver(const Result& result, const UpdaterOptions& options,
                  const std::function<void(const QString& line)>& log);

} // namespace update
