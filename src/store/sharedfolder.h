#pragma once
// Whether this installation may write to a data folder that others may share: the file systems
// known to keep byte-range locks per client are refused up front (Linux: the mount's type and
// options), and the presence file proves that the locks reach the installations already there.
// The guard holds this installation's presence slot for its whole life; it changes no table and
// decides nothing about windows: the start-up and terragest-admin act on refusal().

#include "dbf/presence.h"

#include <QString>

#include <memory>

namespace store {

// The presence file of a data folder (a lock file: saves leave it out, restores refuse it).
inline constexpr auto PresenceFileName = "PREZENTA.LCK";

// Why the mount holding `folder` keeps locks per client, in words for the user (the folder, the
// mount and what to change); empty when nothing is known against it (always, off Linux).
QString MountLockProblem(const QString& folder);
// The same from the text of /proc/self/mountinfo and the folder's canonical path.
QString MountLockProblemIn(const QString& mountinfo, const QString& canonicalFolder);

class SharedFolderGuard {
public:
    // Checks the mount, then joins the presence file as `who` (computer and user). A folder whose
    // presence file cannot be made (read-only) is not refused here: its writes fail by themselves.
    SharedFolderGuard(const QString& folder, const QString& who, dbf::PresenceTiming timing = {});
    ~SharedFolderGuard();
    SharedFolderGuard(const SharedFolderGuard&) = delete;
    SharedFolderGuard& operator=(const SharedFolderGuard&) = delete;

    bool writable() const { return m_refusal.isEmpty(); }
    // Why this installation must not write, naming the folder and what to change; empty when it
    // may.
    const QString& refusal() const { return m_refusal; }

private:
    std::unique_ptr<dbf::Presence> m_presence;
    QString m_refusal;
};

} // namespace store
