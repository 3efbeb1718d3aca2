/*
 * Brings the backup service up in dependency order and takes it down again. start() prepares the
 * folders and the records, then the mailer and request handler, then TLS, and opens the two
 * listeners last, so no connection arrives before what it needs exists. An accepted descriptor
 * goes from the listener to the connection threads, which were given the handler and the worker
 * pool. A step that fails puts its reason in `error` and ends the start with false.
 */
#include "backupd/backupservice.h"

#include "backupd/serviceconnection.h"
#include "backupd/storagecheck.h"

#include <QDebug>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSslKey>

namespace backupd {

BackupService::BackupService(ServiceConfig config, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config)) {}

BackupService::~BackupService() {
    m_workers.waitForDone(); // every answer is in before the connections go
    m_threads.reset();
}

bool BackupService::start(QString& error) {
    for (const QString& folder :
         {m_config.dataFolder, m_config.storageFolder(), m_config.workFolder()}) {
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("cannot create %1").arg(folder);
            return false;
        }
    }
    try {
        m_store = openAccountStore(m_config.databaseText());
        // Runs before anything listens: a save being stored at that moment could look like a
        // record without bytes or a file without a record, which this check removes.
        const StorageCheck check = checkStorage(m_config, *m_store);
        if (check.recordsRemoved + check.filesRemoved + check.workEntriesRemoved > 0)
            qInfo().noquote() << "storage check:" << check.recordsRemoved
                              << "records without bytes," << check.filesRemoved
                              << "files without records," << check.workEntriesRemoved
                              << "work entries removed";
    } catch (const StoreError& e) {
        error = QString::fromStdString(e.what());
        return false;
    }
    m_mailer =
        std::make_unique<Mailer>(m_config.outboxFolder(), m_config.sendmail, m_config.mailFrom);
    m_handler = std::make_unique<RequestHandler>(m_config, *m_store, *m_mailer);
    // At least one worker is kept, so a configured 0 still leaves a thread to answer requests.
    m_workers.setMaxThreadCount(std::max(1, m_config.handlerThreads));

    // Stays empty in plain mode; otherwise the same configuration serves both the protocol
    // connections and the web listener.
    std::optional<QSslConfiguration> tls;
    if (!m_config.plain) {
        QFile certificate(m_config.certificateFile);
        QFile key(m_config.keyFile);
        if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("TLS needs --tls-cert and --tls-key (or --plain)");
            return false;
        }
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certificate.readAll());
        // Read once into a buffer because the key may be parsed twice: QSslKey must be told the
        // algorithm, so RSA is tried first and then EC.
        const QByteArray keyBytes = key.readAll();
        QSslKey privateKey(keyBytes, QSsl::Rsa);
        if (privateKey.isNull())
            privateKey = QSslKey(keyBytes, QSsl::Ec);
        if (chain.isEmpty() || privateKey.isNull()) {
            error = QStringLiteral("cannot read the TLS certificate or key");
            return false;
        }
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificateChain(chain);
        configuration.setPrivateKey(privateKey);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients have no certificate
        tls = configuration;
    }

    // Must exist before the listener, whose slot below uses m_threads without a check.
    m_threads = std::make_unique<ConnectionThreads>(m_config, *m_handler, m_workers, tls,
                                                    m_config.connectionThreads);
    m_server = new DescriptorListener(this);
    connect(m_server, &DescriptorListener::descriptorAccepted, this,
            [this](qintptr descriptor) { m_threads->serve(descriptor); });
    m_server->setMaxPendingConnections(256);
    if (!m_server->listen(QHostAddress(m_config.listenHost), m_config.listenPort)) {
        error = m_server->errorString();
        return false;
    }
    QString address = m_config.addressText;
    if (address.isEmpty())
        address = m_config.listenHost == QLatin1String("0.0.0.0") ? QStringLiteral("127.0.0.1")
                                                                  : m_config.listenHost;
    m_web = new WebServer(*m_store, address, this);
    return m_web->listen(m_config.httpHost, m_config.httpPort, tls ? &*tls : nullptr, error);
}

// Gives 0 until start() has created the listener, and afterwards the port really bound, which
// matters when the configured port is 0.
quint16 BackupService::port() const {
    return m_server ? m_server->serverPort() : 0;
}

quint16 BackupService::httpPort() const {
    return m_web ? m_web->port() : 0;
}

} // namespace backupd
