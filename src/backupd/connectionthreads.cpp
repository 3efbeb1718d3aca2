/*
 * Spreads accepted sockets over a fixed set of event loop threads. The constructor starts the
 * threads, serve() queues the building of a socket and its connection onto one of them, and the
 * destructor deletes each lane's home object on its thread before stopping that thread.
 */
#include "backupd/connectionthreads.h"

#include "backupd/serviceconnection.h"

#include <QSslSocket>

namespace backupd {

ConnectionThreads::ConnectionThreads(const ServiceConfig& config, RequestHandler& handler,
                                     QThreadPool& workers, std::optional<QSslConfiguration> tls,
                                     int threads)
    : m_config(config)
    , m_handler(handler)
    , m_workers(workers)
    , m_tls(std::move(tls)) {
    for (int i = 0; i < std::max(1, threads); ++i) {
        auto lane = std::make_unique<Lane>();
        // No parent, since Qt refuses to move an object that has one to another thread.
        lane->home = new QObject;
        lane->home->moveToThread(&lane->thread);
        lane->thread.setObjectName(QStringLiteral("connections-%1").arg(i));
        lane->thread.start();
        m_lanes.push_back(std::move(lane));
    }
}

ConnectionThreads::~ConnectionThreads() {
    for (auto& lane : m_lanes) {
        // The connections end (their sockets are aborted) on their own thread.
        QObject* home = lane->home;
        // Blocks until the lane's event loop has run the deletion, so quit() must come after it.
        // Calling this from a lane's own thread would deadlock.
        QMetaObject::invokeMethod(
            home, [home] { delete home; }, Qt::BlockingQueuedConnection);
        lane->thread.quit();
        lane->thread.wait();
    }
}

void ConnectionThreads::serve(qintptr descriptor) {
    // Takes lanes in turn: with three, 0, 1, 2, 0. m_next is not atomic, so serve() must be called
    // from one thread at a time.
    Lane& lane = *m_lanes[m_next++ % m_lanes.size()];
    QObject* home = lane.home;
    // Counted before the work is queued; a failed setup and a closed connection each take it back.
    ++m_open;
    QMetaObject::invokeMethod(home, [this, home, descriptor] {
        QTcpSocket* socket = nullptr;
        if (m_tls) {
            auto* tls = new QSslSocket;
            tls->setSslConfiguration(*m_tls);
            socket = tls;
        } else {
            socket = new QTcpSocket;
        }
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            --m_open;
            return;
        }
        if (m_tls)
            static_cast<QSslSocket*>(socket)->startServerEncryption();
        auto* connection = new ServiceConnection(socket, m_config, m_handler, m_workers, home);
        QObject::connect(connection, &ServiceConnection::closed, connection, [this, connection] {
            --m_open;
            connection->deleteLater();
        });
    });
}

} // namespace backupd
