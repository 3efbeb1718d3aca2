#pragma once
// Names of this machine and of the user running the program, as the change log records them.

#include <QString>

namespace platform {

// The host name; empty when the system does not say.
QString ComputerName();
// The login name; "Unknown" when it cannot be read.
QString UserName();
// ComputerName() cut to 15 characters + " - " + UserName().
QString LogUser();

} // namespace platform
