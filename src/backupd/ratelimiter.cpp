/*
 * Counts events per key in the store over a sliding window and refuses without recording once the
 * limit is reached, so refused tries don't lengthen the wait.
 */
#include "backupd/ratelimiter.h"

namespace backupd {

bool RateLimiter::take(const QString& key, qint64 now) {
    const std::lock_guard lock(m_lock);
    if (m_store.eventsSince(keyOf(key), now - m_window) >= m_limit)
        return false;
    m_store.addEvent(keyOf(key), now, now - m_window);
    return true;
}

bool RateLimiter::allows(const QString& key, qint64 now) {
    const std::lock_guard lock(m_lock);
    return m_store.eventsSince(keyOf(key), now - m_window) < m_limit;
}

} // namespace backupd
