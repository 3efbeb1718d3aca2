#pragma once
// HandOver: what becomes of a verified offer of the updater. On Windows the signed installer is
// started (detached, from the program folder, for the user to go through); on Linux the package
// is left where the updater put it, for the administrator to install. It starts only a file that
// Updater::run offered after checking its signature, never any other, and logs the outcome.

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
