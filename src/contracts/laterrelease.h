#pragma once
// LaterRelease: frees the rows of a load the register no longer shows on a helper thread, so
// that a reload does not wait for hundreds of thousands of values to be freed one by one. Only
// values no one else uses are handed over (texts shared elsewhere just lose one reference);
// it frees one load at a time and waits for the last one when it is destroyed.

#include "store/resultset.h"

#include <thread>
#include <utility>

namespace contracts {

class LaterRelease {
public:
    LaterRelease() = default;
    LaterRelease(const LaterRelease&) = delete;
    LaterRelease& operator=(const LaterRelease&) = delete;
    ~LaterRelease() { wait(); }

    void release(store::ResultSet&& rows) {
        wait();
        m_thread = std::thread([old = std::move(rows.rows)]() mutable { old = {}; });
        rows.rows = {};
    }
    void wait() {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

} // namespace contracts
