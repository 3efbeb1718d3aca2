#include "backupd/ratelimiter.h"

namespace backupd {

QList<qint64>& RateLimiter::recent(const QString& key, qint64 now) {
    // Keys whose events are all past the window are dropped, so the table stays small.
    if (m_events.size() > 4096) {
        for (auto it = m_events.begin(); it != m_events.end();)
            it = !it->isEmpty() && it->last() > now - m_window ? std::next(it) : m_events.erase(it);
    }
    QList<qint64>& events = m_events[key];
    while (!events.isEmpty() && events.first() <= now - m_window)
        events.removeFirst();
    return events;
}

bool RateLimiter::take(const QString& key, qint64 now) {
    const std::lock_guard lock(m_lock);
    QList<qint64>& events = recent(key, now);
    if (events.size() >= m_limit)
        return false;
    events.append(now);
    return true;
}

bool RateLimiter::allows(const QString& key, qint64 now) {
    const std::lock_guard lock(m_lock);
    return recent(key, now).size() < m_limit;
}

} // namespace backupd
