/*
 * Accepts connections on a plain or a TLS listener and answers one request on each before closing
 * it. Both kinds of listener hand their sockets to serve(), which gathers bytes until the blank
 * line that ends the headers and passes the request line to answer(), which returns a complete
 * HTTP reply. A request in progress is held in dynamic properties of its own socket, so
 * connections share only the store and the address text.
 */
#include "backupd/webserver.h"

#include "protocol/servicediscovery.h"

#include <QDateTime>
#include <QDebug>
#include <QHostAddress>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace backupd {

namespace {

// Applies while the blank line is still missing: 16384 gathered bytes still wait for more, one
// byte beyond that gets 400.
constexpr qsizetype MaxHeader = 16 * 1024;

// Content-Length counts bytes, not characters, so the body has to arrive here already encoded as
// UTF-8.
QByteArray reply(const char* status, const QByteArray& body) {
    return QByteArray("HTTP/1.1 ") + status +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

WebServer::WebServer(AccountStore& store, QString addressText, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_address(std::move(addressText)) {}

bool WebServer::listen(const QString& host, quint16 port, const QSslConfiguration* tls,
                       QString& error) {
    // A null `tls` selects the plain server; both are children of this object and are deleted with
    // it.
    if (tls) {
        auto* server = new QSslServer(this);
        server->setSslConfiguration(*tls);
        // The signal of a TLS server comes after the handshake, so serve() reads decrypted bytes
        // in both cases.
        connect(server, &QSslServer::pendingConnectionAvailable, this, [this, server] {
            while (server->hasPendingConnections())
                serve(server->nextPendingConnection());
        });
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (m_server->hasPendingConnections())
                serve(m_server->nextPendingConnection());
        });
    }
    if (!m_server->listen(QHostAddress(host), port)) {
        error = m_server->errorString();
        return false;
    }
    return true;
}

quint16 WebServer::port() const {
    return m_server ? m_server->serverPort() : 0;
}

void WebServer::serve(QTcpSocket* socket) {
    socket->setParent(this);
    // The timer is a child of the socket and is not stopped by an answer, so ten seconds bound the
    // whole connection, including sending the reply. abort() leads to disconnected, which deletes
    // the socket.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, &QTcpSocket::abort);
    timer->start(10000);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        if (socket->property("answered").toBool())
            return;
        // Headers may come in several pieces; the property carries the earlier ones to the next
        // readyRead.
        QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0 && head.size() <= MaxHeader) {
            socket->setProperty("head", head);
            return;
        }
        // Set before the reply is written, so that bytes arriving later cannot start a second
        // answer.
        socket->setProperty("answered", true);
        const QByteArray line = head.left(head.indexOf("\r\n"));
        socket->write(end < 0 ? reply("400 Bad Request", "bad request\n")
                              : answer(line, socket->peerAddress().toString()));
        // Closes only after the pending reply has been sent; abort() would drop it.
        socket->disconnectFromHost();
    });
}

QByteArray WebServer::answer(const QByteArray& requestLine, const QString& peer) {
    // Exactly three parts are accepted: "GET /x HTTP/1.1" passes, while a doubled blank makes a
    // fourth, empty part and gets 400.
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || parts[0] != "GET")
        return reply("400 Bad Request", "bad request\n");
    const QByteArray target = parts[1];
    const qsizetype mark = target.indexOf('?');
    const QByteArray path = mark < 0 ? target : target.left(mark);
    if (path == safety::AddressFilePath)
        return reply("200 OK", m_address.toUtf8() + "\r\n");
    if (path == "/sugestii.php") {
        // "+" stands for a blank in query values; a "+" typed by the user arrives as "%2B".
        QByteArray raw = mark < 0 ? QByteArray() : target.mid(mark + 1);
        raw.replace('+', "%20");
        const QUrlQuery query(QString::fromLatin1(raw));
        const auto value = [&](const char* key) {
            return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
        };
        Suggestion s{value("nume"), value("comuna"), value("telefon_fax"),
                     value("mail"), value("produs"), peer};
        // A missing name or text is told by the body alone, under status 200; only a store failure
        // gives 500.
        if (s.name.isEmpty() || s.text.isEmpty())
            return reply("200 OK", "EROARE\n");
        try {
            m_store.addSuggestion(s, QDateTime::currentSecsSinceEpoch());
        } catch (const StoreError& error) {
            qWarning().noquote() << "suggestion not stored:" << error.what();
            return reply("500 Internal Server Error", "EROARE\n");
        }
        qInfo().noquote() << "suggestion stored from" << peer;
        return reply("200 OK", "SUCCES\n");
    }
    return reply("404 Not Found", "not found\n");
}

} // namespace backupd
