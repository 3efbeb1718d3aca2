#pragma once
// dbf::Presence: proof, before writing, that the byte-range locks of a shared folder reach the
// other installations using it. Each running installation holds the lock of one slot of a small
// presence file in the folder and writes a heartbeat into that slot while it runs. An installation
// that can take the lock of a slot whose heartbeat still moves knows that the file system keeps
// locks per client (some network mounts do): its locks would not keep anyone out, so it must not
// write. Joining costs one read of the file and a lock attempt per live installation; nothing is
// done per statement.
// It decides nothing else: what to tell the user and how to open is the caller's.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace dbf {

class File;

struct PresenceTiming {
    std::chrono::milliseconds beat{2000};   // how often a holder writes its heartbeat
    std::chrono::milliseconds fresh{15000}; // a heartbeat younger than this may be alive
};

class Presence {
public:
    static constexpr int kSlots = 64;
    static constexpr std::size_t kSlotSize = 64;

    // Joins the presence file `path` (created when missing) as `who` (host and user, cut to 32
    // bytes). When a slot whose lock could be taken shows a fresh heartbeat, watches it until it
    // moves (the locks are then proven not to reach: locksReachOthers() false, no slot kept) or
    // goes stale (its holder died). Throws DbError when the file cannot be opened or created.
    Presence(const std::string& path, const std::string& who, PresenceTiming timing = {});
    // Stops the heartbeat and empties the slot.
    ~Presence();
    Presence(const Presence&) = delete;
    Presence& operator=(const Presence&) = delete;

    bool locksReachOthers() const { return m_reach; }
    // Who wrote the moving heartbeat on a slot this one could lock (as they gave it); empty when
    // the locks reach.
    const std::string& unreachedHolder() const { return m_unreached; }
    // The slot held (0-based), -1 when none (locks that do not reach, or every slot taken).
    int slot() const { return m_slot; }

private:
    void beat();
    void run();

    std::unique_ptr<File> m_file;
    std::string m_who;
    PresenceTiming m_timing;
    bool m_reach = true;
    std::string m_unreached;
    int m_slot = -1;
    std::uint64_t m_beats = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace dbf
