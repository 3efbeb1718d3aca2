#pragma once
// Stopping terragest-backupd cleanly: SIGTERM and SIGINT end the event loop, so the service's
// destructors run (connections closed, their work files removed) instead of the process dying
// mid-write. The signal handler only writes a byte to a pipe; the event loop reads it. Without
// POSIX signals (Windows) it does nothing.

namespace backupd {

void quitOnStopSignals();

} // namespace backupd
