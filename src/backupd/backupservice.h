#pragma once
// BackupService: terragest-backupd put together: the records, the mailer, the request handler,
// the protocol listener (TLS unless plain) and the web listener. Runs on the event loop of the
// thread that made it; connections are carried by threads of their own (ConnectionThreads) and
// requests answered on a pool of worker threads. At start the storage is
// checked against the records (storagecheck.h).

#include "backupd/accountstore.h"
#include "backupd/connectionthreads.h"
#include "backupd/mailer.h"
#include "backupd/requesthandler.h"
#include "backupd/serviceconfig.h"
#include "backupd/webserver.h"

#include <QObject>
#include <QThreadPool>

#include <memory>

class QTcpServer;

namespace backupd {

class BackupService : public QObject {
    Q_OBJECT
public:
    explicit BackupService(ServiceConfig config, QObject* parent = nullptr);
    ~BackupService() override;

    // Opens the records and listens on both ports; false, with the reason, when it cannot.
    bool start(QString& error);
    quint16 port() const;
    quint16 httpPort() const;
    int openConnections() const { return m_threads ? m_threads->openConnections() : 0; }

    AccountStore& store() { return *m_store; }
    RequestHandler& handler() { return *m_handler; }
    const ServiceConfig& config() const { return m_config; }

private:
    ServiceConfig m_config;
    std::unique_ptr<AccountStore> m_store;
    std::unique_ptr<Mailer> m_mailer;
    std::unique_ptr<RequestHandler> m_handler;
    WebServer* m_web = nullptr;
    DescriptorListener* m_server = nullptr;
    QThreadPool m_workers;
    std::unique_ptr<ConnectionThreads> m_threads;
};

} // namespace backupd
