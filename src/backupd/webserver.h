#pragma once
// WebServer: the small HTTP side of the service: the address file "/demo/BackUpS/adr.txt" naming
// the service host, and the suggestion endpoint "/sugestii.php" that stores a suggestion and
// answers "SUCCES". One GET per connection, headers up to 16 KiB, then the connection closes.
// Anything else gets 404 or 400. Served over TLS when the service has a certificate.

#include "backupd/accountstore.h"

#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace backupd {

class WebServer : public QObject {
    Q_OBJECT
public:
    WebServer(AccountStore& store, QString addressText, QObject* parent = nullptr);
    // Listens; an empty configuration serves plain HTTP. False, with the reason, when it cannot.
    bool listen(const QString& host, quint16 port, const QSslConfiguration* tls, QString& error);
    quint16 port() const;

private:
    void serve(QTcpSocket* socket);
    QByteArray answer(const QByteArray& requestLine, const QString& peer);

    AccountStore& m_store;
    QString m_address;
    QTcpServer* m_server = nullptr;
};

} // namespace backupd
