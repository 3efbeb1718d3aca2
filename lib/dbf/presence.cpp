/*
 * The presence file of a shared folder (see presence.h).
 *
 * Layout: 64 slots of 64 bytes from offset 0; slot i:
 *   "DBFPRS01"                         8 bytes (all zero: never used or left cleanly)
 *   beats                              u64, one up at every heartbeat
 *   time of the last beat              i64, milliseconds since 1970 (UTC)
 *   who                                32 bytes, NUL padded
 *   reserved                           8 bytes
 * The lock of slot i is the byte 0x40000000 + i, past the end of the file (a lock on data bytes
 * would keep others from reading them on Windows). A holder keeps its lock exclusive for as long
 * as it runs; the heartbeat goes to the slot's bytes every beat.
 *
 * Joining: all slots are read at once. The lock of each slot with a fresh heartbeat is tried
 * without waiting: held by another holder, it is alive and proves nothing either way; taken, its
 * holder may have died a moment ago (its lock went with it) or may be alive on a
 * client whose locks this one does not see. Its beats counter tells: moving means alive, so the
 * locks do not reach; still once the last beat is no longer fresh means it died. This one keeps
 * the first slot without a fresh heartbeat whose lock it gets. A time read across machines may be
 * skewed: a skew beyond the fresh window only costs the wait.
 */
#include "dbf/presence.h"

#include "dbf/error.h"
#include "dbf/file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dbf {
namespace {

constexpr char kMagic[8] = {'D', 'B', 'F', 'P', 'R', 'S', '0', '1'};
constexpr std::uint64_t kLockBase = 0x40000000ull;
constexpr std::size_t kWhoAt = 24;
constexpr std::size_t kWhoSize = 32;

std::uint64_t getU64(const char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return v;
}

void putU64(char* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct SlotState {
    bool used = false;
    std::uint64_t beats = 0;
    std::int64_t time = 0;
    std::string who;
};

SlotState parseSlot(const char* bytes) {
    SlotState s;
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        return s;
    }
    s.used = true;
    s.beats = getU64(bytes + 8);
    s.time = static_cast<std::int64_t>(getU64(bytes + 16));
    s.who.assign(bytes + kWhoAt, kWhoSize);
    s.who.resize(std::strlen(s.who.c_str()));
    return s;
}

SlotState readSlot(const File& file, int slot) {
    char bytes[Presence::kSlotSize] = {};
    if (file.readAt(static_cast<std::uint64_t>(slot) * Presence::kSlotSize, bytes, sizeof bytes) !=
        sizeof bytes) {
        return {};
    }
    return parseSlot(bytes);
}

File openOrCreate(const std::string& path) {
    if (!File::exists(path)) {
        try {
            File::createNew(path);
        } catch (const DbError&) {
            if (!File::exists(path)) {
                throw;
            }
        }
    }
    return File(path, File::Access::ReadWrite);
}

} // namespace

Presence::Presence(const std::string& path, const std::string& who, PresenceTiming timing)
    : m_file(std::make_unique<File>(openOrCreate(path)))
    , m_who(who.substr(0, kWhoSize))
    , m_timing(timing) {
    struct Suspect {
        int slot;
        SlotState seen;
    };
    std::vector<Suspect> suspects;
    // One read for every slot: on a share each request is a round trip, so only the slots with
    // a fresh heartbeat (live installations, or one that just died) and the slot taken cost a
    // lock request each.
    std::vector<char> all(kSlots * kSlotSize, '\0');
    m_file->readAt(0, all.data(), all.size());
    const std::int64_t now = nowMs();
    const auto lockOf = [](int slot) { return kLockBase + static_cast<std::uint64_t>(slot); };
    for (int i = 0; i < kSlots; ++i) {
        const SlotState s = parseSlot(all.data() + static_cast<std::size_t>(i) * kSlotSize);
        const bool fresh = s.used && s.time > now - m_timing.fresh.count() &&
                           s.time < now + m_timing.fresh.count();
        if (fresh) {
            if (m_file->lock(lockOf(i), 1, LockKind::Exclusive, false)) {
                suspects.push_back({i, s});
                m_file->unlock(lockOf(i), 1);
            } // otherwise held by a live installation whose lock this one sees
        } else if (m_slot < 0 && m_file->lock(lockOf(i), 1, LockKind::Exclusive, false)) {
            m_slot = i; // kept
        }
    }
    // A suspect is alive when its beats move; it is dead once its last beat is no longer fresh.
    std::int64_t until = 0;
    for (const Suspect& s : suspects) {
        until = std::max(until, s.seen.time + m_timing.fresh.count());
    }
    while (!suspects.empty() && m_reach) {
        std::this_thread::sleep_for(m_timing.beat / 2);
        for (const Suspect& s : suspects) {
            const SlotState later = readSlot(*m_file, s.slot);
            if (later.used && later.beats != s.seen.beats) {
                m_reach = false;
                m_unreached = later.who;
                break;
            }
        }
        if (nowMs() > until) {
            break;
        }
    }
    if (!m_reach) {
        if (m_slot >= 0) {
            m_file->unlock(kLockBase + static_cast<std::uint64_t>(m_slot), 1);
            m_slot = -1;
        }
        return;
    }
    if (m_slot >= 0) {
        beat();
        m_thread = std::thread([this] { run(); });
    }
}

Presence::~Presence() {
    if (m_thread.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    if (m_slot >= 0) {
        try {
            const char zeros[kSlotSize] = {};
            m_file->writeAt(static_cast<std::uint64_t>(m_slot) * kSlotSize, zeros, sizeof zeros);
            m_file->unlock(kLockBase + static_cast<std::uint64_t>(m_slot), 1);
        } catch (const DbError&) {
            // A folder gone away: the slot goes stale by itself.
        }
    }
}

void Presence::beat() {
    char bytes[kSlotSize] = {};
    std::memcpy(bytes, kMagic, sizeof kMagic);
    putU64(bytes + 8, ++m_beats);
    putU64(bytes + 16, static_cast<std::uint64_t>(nowMs()));
    std::memcpy(bytes + kWhoAt, m_who.data(), m_who.size());
    m_file->writeAt(static_cast<std::uint64_t>(m_slot) * kSlotSize, bytes, sizeof bytes);
}

void Presence::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, m_timing.beat, [this] { return m_stop; })) {
        try {
            beat();
        } catch (const DbError&) {
            // The next beat tries again; a slot that stops beating goes stale for the others.
        }
    }
}

} // namespace dbf
