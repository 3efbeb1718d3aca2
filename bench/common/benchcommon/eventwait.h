#pragma once
// runUntil: turns the event loop until `done` says so, looking every millisecond, for the
// benchmarks that drive asynchronous exchanges. It bounds nothing: `done` must come true.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

namespace bench {

inline void runUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    if (!done())
        loop.exec();
}

} // namespace bench
