#pragma once
// RateLimiter: how many times something happened per key within a sliding window of time, for
// the limits the service puts on anonymous work (new accounts, mails). The events are kept in
// the service's store, so several instances on one database share the limits and a restart
// keeps them. It decides nothing itself: the caller asks allows() and counts with take().

#include "backupd/accountstore.h"

#include <QString>

#include <mutex>

namespace backupd {

class RateLimiter {
public:
    // At most `limit` events of `kind` per key within `windowSeconds`; 0 allows nothing.
    RateLimiter(AccountStore& store, QString kind, int limit, qint64 windowSeconds)
        : m_store(store)
        , m_kind(std::move(kind))
        , m_limit(limit)
        , m_window(windowSeconds) {}

    // True, and the event counted, when the key is under its limit at `now` (seconds).
    bool take(const QString& key, qint64 now);
    // Whether take() would succeed, without counting.
    bool allows(const QString& key, qint64 now);

private:
    QString keyOf(const QString& key) const { return m_kind + QLatin1Char(':') + key; }

    AccountStore& m_store;
    QString m_kind;
    int m_limit;
    qint64 m_window;
    std::mutex m_lock; // allows() and the count of take() as one step
};

} // namespace backupd
