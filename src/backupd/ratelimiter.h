#pragma once
// RateLimiter: how many times something happened per key within a sliding window of time, for
// the limits the service puts on anonymous work (new accounts, mails). In memory only: a restart
// forgets it, which at worst lets one more window's worth through. Safe to call from several
// threads. It decides nothing itself: the caller asks allow() and counts what it did.

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

namespace backupd {

class RateLimiter {
public:
    // At most `limit` events per key within `windowSeconds`; a limit of 0 allows nothing.
    RateLimiter(int limit, qint64 windowSeconds)
        : m_limit(limit)
        , m_window(windowSeconds) {}

    // True, and the event counted, when the key is under its limit at `now` (seconds).
    bool take(const QString& key, qint64 now);
    // Whether take() would succeed, without counting.
    bool allows(const QString& key, qint64 now);

private:
    QList<qint64>& recent(const QString& key, qint64 now);

    int m_limit;
    qint64 m_window;
    std::mutex m_lock;
    QHash<QString, QList<qint64>> m_events;
};

} // namespace backupd
