#pragma once
// ShortLockWaits: while the guard lives, a lock that another holder keeps is given up after a few
// milliseconds instead of the table engine's patience of seconds, and the ceiling that was in
// force before comes back when the guard goes, however the test leaves its scope (so guards may
// nest). Only for tests that expect the refusal; a test that expects to get the lock keeps the
// full patience.

#include "dbf/locks.h"

#include <chrono>

namespace testkit {

class ShortLockWaits {
public:
    explicit ShortLockWaits(std::chrono::milliseconds ceiling = std::chrono::milliseconds(20))
        : m_before(dbf::locks::patienceCeiling()) {
        dbf::locks::setPatienceCeiling(ceiling);
    }
    ~ShortLockWaits() { dbf::locks::setPatienceCeiling(m_before); }
    ShortLockWaits(const ShortLockWaits&) = delete;
    ShortLockWaits& operator=(const ShortLockWaits&) = delete;

private:
    std::chrono::milliseconds m_before;
};

} // namespace testkit
