#pragma once
// A loopback HTTP server (127.0.0.1, a free port) for the updater's tests: answers GET requests
// from a table of paths, and can declare a longer body than it sends, then hang up.

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

struct LocalServer {
    struct Answer {
        QByteArray body;
        qint64 declaredLength = -1; // -1: the body's own length
    };
    QHash<QByteArray, Answer> answers; // by path, without the query
    QList<QByteArray> requested;       // request targets, with the query
    QTcpServer server;

    LocalServer() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    const QByteArray target = buffer->split(' ').value(1);
                    requested << target;
                    const auto found = answers.constFind(target.split('?').first());
                    if (found == answers.constEnd()) {
                        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                      "Connection: close\r\n\r\n");
                    } else {
                        const qint64 length =
                            found->declaredLength >= 0 ? found->declaredLength : found->body.size();
                        socket->write(
                            "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(length) +
                            "\r\nConnection: close\r\n\r\n" + found->body);
                    }
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }
};
