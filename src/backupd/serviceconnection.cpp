#include "backupd/serviceconnection.h"

#include <QDebug>
#include <QHostAddress>

namespace backupd {

using safety::PacketType;

ServiceConnection::ServiceConnection(QTcpSocket* socket, const ServiceConfig& config,
                                     RequestHandler& handler, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_config(config)
    , m_handler(handler) {
    m_socket->setParent(this);
    m_idle.setSingleShot(true);
    m_idle.setInterval(config.idleSeconds * 1000);
    connect(&m_idle, &QTimer::timeout, this, [this] { end("idle"); });
    connect(m_socket, &QTcpSocket::readyRead, this, &ServiceConnection::readPackets);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { end(nullptr); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { end(nullptr); });
    start();
}

ServiceConnection::~ServiceConnection() {
    if (!m_ended)
        m_socket->abort();
}

void ServiceConnection::start() {
    m_idle.start();
    send(PacketType::IdentifyRequest);
}

void ServiceConnection::send(PacketType type, QByteArrayView payload) {
    m_socket->write(safety::encodePacket(type, payload));
}

void ServiceConnection::end(const char* reason) {
    if (m_ended)
        return;
    m_ended = true;
    m_idle.stop();
    if (reason)
        qInfo().noquote() << "connection from" << m_socket->peerAddress().toString()
                          << "ended:" << reason;
    m_socket->disconnect(this);
    // The socket outlives this connection until what is still buffered has gone out.
    m_socket->setParent(nullptr);
    QTcpSocket* socket = m_socket;
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(30000, socket, &QTcpSocket::abort);
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->disconnectFromHost();
    else
        socket->deleteLater();
    m_request.reset();
    m_responseData.close();
    m_response.reset();
    Q_EMIT closed();
}

void ServiceConnection::readPackets() {
    m_idle.start();
    m_reader.append(m_socket->readAll());
    while (!m_ended) {
        const std::optional<safety::Packet> packet = m_reader.next();
        if (!packet)
            break;
        handle(*packet);
    }
    if (!m_ended && m_reader.failed())
        end("packet length out of range");
}

void ServiceConnection::handle(const safety::Packet& packet) {
    const auto type = static_cast<PacketType>(packet.type);
    if (type == PacketType::Ping) {
        send(PacketType::PingAnswer);
        return;
    }
    if (type == PacketType::PingAnswer || type == PacketType::Text)
        return;
    switch (m_phase) {
    case Phase::Login: {
        QString user, room;
        if (type != PacketType::Identify ||
            !safety::decodeLoginStrings(packet.payload, user, room) || user.size() < 4) {
            send(PacketType::LoginRefused);
            end("bad identification");
            return;
        }
        m_email = user.mid(3).trimmed();
        m_password = room.left(40).trimmed();
        m_phase = Phase::AwaitRequest;
        send(PacketType::LoginAccepted);
        return;
    }
    case Phase::AwaitRequest: {
        const std::optional<safety::Offer> offer =
            type == PacketType::Offer ? safety::decodeOffer(packet.payload) : std::nullopt;
        if (!offer || offer->length == 0 || offer->length > m_config.maxRequestBytes) {
            send(PacketType::OfferRefused);
            end("request refused");
            return;
        }
        m_request = std::make_unique<QTemporaryFile>(m_config.workFolder() +
                                                     QStringLiteral("/request-XXXXXX"));
        if (!m_request->open()) {
            send(PacketType::OfferRefused);
            end("no work file");
            return;
        }
        m_announced = offer->length;
        m_received = 0;
        m_phase = Phase::Receiving;
        send(PacketType::OfferAccepted);
        return;
    }
    case Phase::Receiving:
        if (type != PacketType::Block || packet.payload.size() > m_announced - m_received ||
            m_request->write(packet.payload) != packet.payload.size()) {
            send(PacketType::StopReceiving);
            end("request stream broken");
            return;
        }
        m_received += packet.payload.size();
        if (m_received < m_announced) {
            send(PacketType::NextBlock);
            return;
        }
        send(PacketType::StreamComplete);
        requestComplete();
        return;
    case Phase::Sending:
        if (type == PacketType::OfferAccepted && m_sent == 0) {
            sendBlock();
        } else if (type == PacketType::NextBlock && m_sent > 0 && m_sent < m_responseData.size()) {
            sendBlock();
        } else if (type == PacketType::StreamComplete && m_sent == m_responseData.size()) {
            m_phase = Phase::Done;
            end(nullptr);
        } else {
            end("response stream out of order");
        }
        return;
    case Phase::Done:
        return;
    }
}

void ServiceConnection::requestComplete() {
    m_request->flush();
    m_responseData.close();
    m_response =
        std::make_unique<QTemporaryDir>(m_config.workFolder() + QStringLiteral("/response-XXXXXX"));
    bool ok = m_response->isValid();
    const QString responseFile = m_response->filePath(QStringLiteral("response"));
    if (ok) {
        try {
            ok = m_handler.handle(m_email, m_password, m_request->fileName(), responseFile);
        } catch (const std::exception& error) {
            qWarning().noquote() << "request failed:" << error.what();
            ok = false;
        }
    }
    m_request.reset();
    m_responseData.setFileName(responseFile);
    if (!ok || !m_responseData.open(QIODevice::ReadOnly) || m_responseData.size() == 0) {
        send(PacketType::StopSending);
        end("no response");
        return;
    }
    m_phase = Phase::Sending;
    m_sent = 0;
    send(PacketType::Offer, safety::encodeOffer(m_responseData.size(), "raspuns"));
}

void ServiceConnection::sendBlock() {
    const QByteArray block = m_responseData.read(safety::MaxBlockLength);
    if (block.isEmpty()) {
        end("response file unreadable");
        return;
    }
    m_sent += block.size();
    send(PacketType::Block, block);
}

} // namespace backupd
