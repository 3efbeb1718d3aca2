#pragma once
// ConnectionThreads: the threads that carry the service's connections, so that clients are served
// side by side (TLS, reading and writing each on its own thread) and not one after the other on
// one event loop. The listener accepts a socket descriptor; a thread, taken in turn, builds the
// socket there (starting the TLS handshake when the service has a certificate) and its
// ServiceConnection. It counts the open connections. Stopping ends every connection and thread.

#include "backupd/requesthandler.h"
#include "backupd/serviceconfig.h"

#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace backupd {

// A TCP listener that hands each accepted descriptor on, untouched.
class DescriptorListener : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;
Q_SIGNALS:
    void descriptorAccepted(qintptr descriptor);

protected:
    void incomingConnection(qintptr descriptor) override { Q_EMIT descriptorAccepted(descriptor); }
};

class ConnectionThreads {
public:
    ConnectionThreads(const ServiceConfig& config, RequestHandler& handler, QThreadPool& workers,
                      std::optional<QSslConfiguration> tls, int threads);
    ~ConnectionThreads();
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;

    void serve(qintptr descriptor);
    int openConnections() const { return m_open.load(); }

private:
    struct Lane {
        QThread thread;
        QObject* home = nullptr; // lives in the thread; parent of its connections
    };
    const ServiceConfig& m_config;
    RequestHandler& m_handler;
    QThreadPool& m_workers;
    std::optional<QSslConfiguration> m_tls;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    size_t m_next = 0;
    std::atomic<int> m_open{0};
};

} // namespace backupd
