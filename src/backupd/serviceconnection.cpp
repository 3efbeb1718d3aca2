/*
 * Runs one client's exchange as a state machine driven by socket events. Incoming bytes pass
 * through the packet reader to handle(), which acts on m_phase: login, offer, request blocks,
 * answering, response blocks, done. The answer is worked out on a pool thread, which holds a
 * shared request and posts the response back to the event loop. Refusals, errors and the normal
 * finish all go through end(), which takes effect once, lets go of the socket and emits closed().
 */
#include "backupd/serviceconnection.h"

#include <QDebug>
#include <QHostAddress>
#include <QPointer>
#include <QStorageInfo>

namespace backupd {

using safety::PacketType;

namespace {

// Room kept free on the service's disk beyond what a request needs.
constexpr qint64 SpareBytes = 16 * 1024 * 1024;
// Blocks of a response sent before the client asks for them.
constexpr int BlocksAhead = 32;

} // namespace

ServiceConnection::ServiceConnection(QTcpSocket* socket, const ServiceConfig& config,
                                     RequestHandler& handler, QThreadPool& workers, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_config(config)
    , m_handler(handler)
    , m_workers(workers) {
    // The socket belongs to this object until end() releases it.
    m_socket->setParent(this);
    // The exchange is one small packet answered by another: held back until the client's
    // delayed acknowledgement (Nagle), an offer after the request's confirmation waits 40 ms.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Reads and writes both restart this timer; with idleSeconds 120 it fires after 120000 ms
    // without either.
    m_idle.setSingleShot(true);
    m_idle.setInterval(config.idleSeconds * 1000);
    connect(&m_idle, &QTimer::timeout, this, [this] { end("idle"); });
    connect(m_socket, &QTcpSocket::readyRead, this, &ServiceConnection::readPackets);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        // Keeps the send buffer short: the next block goes when the client asks for it, but a
        // connection answering is not idle.
        m_idle.start();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { end(nullptr); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { end(nullptr); });
    start();
}

ServiceConnection::~ServiceConnection() {
    // After end() the socket looks after its own deletion and may be gone, so the pointer is used
    // only while the connection has not ended.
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

void ServiceConnection::refuse(PacketType type, const safety::TransferRefusal& why,
                               const char* reason) {
    // The explanation precedes the refusal itself, since end() starts closing the socket right
    // after. The client gets `why`; `reason` goes to the log only.
    send(PacketType::Text, safety::encodeRefusal(why));
    send(type);
    end(reason);
}

// Several signals can report the same ending, so only the first call acts. A null reason ends
// without a log line.
void ServiceConnection::end(const char* reason) {
    if (m_ended)
        return;
    m_ended = true;
    m_idle.stop();
    if (reason)
        qInfo().noquote() << "connection from" << m_socket->peerAddress().toString()
                          << "ended:" << reason;
    // No socket signal may reach this object from here on, because it can be deleted once closed()
    // is emitted while the socket is still sending.
    m_socket->disconnect(this);
    // The socket outlives this connection until what is still buffered has gone out.
    m_socket->setParent(nullptr);
    // A connected socket deletes itself on disconnected, and the abort after 30 seconds covers a
    // peer that does not take the remaining bytes. In other states it is deleted from the event
    // loop, not at once, as end() may be running inside one of its signals.
    QTcpSocket* socket = m_socket;
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(30000, socket, &QTcpSocket::abort);
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->disconnectFromHost();
    else
        socket->deleteLater();
    m_request.reset();
    m_response.reset();
    Q_EMIT closed();
}

void ServiceConnection::readPackets() {
    m_idle.start();
    m_reader.appendFrom(*m_socket);
    // One read can bring several packets or part of one. Whole packets are handled in turn, and
    // m_ended is tested each time because handling a packet can end the connection.
    while (!m_ended) {
        const std::optional<safety::Packet> packet = m_reader.next();
        if (!packet)
            break;
        handle(*packet);
    }
    if (!m_ended && m_reader.failed())
        end("packet length out of range");
}

// A packet of another type, an offer that does not decode and an offer of length 0 are all refused
// the same way.
void ServiceConnection::receiveOffer(const safety::Packet& packet) {
    const std::optional<safety::Offer> offer = packet.type == qint32(PacketType::Offer)
                                                   ? safety::decodeOffer(packet.payload)
                                                   : std::nullopt;
    if (!offer || offer->length == 0) {
        send(PacketType::OfferRefused);
        end("request refused");
        return;
    }
    if (offer->length > m_config.maxRequestBytes) {
        refuse(PacketType::OfferRefused,
               {safety::TransferRefusal::Kind::TooLarge, m_config.maxRequestBytes},
               "request too large");
        return;
    }
    // An offer of 100 MiB needs 116 MiB available. Where the free space cannot be told the check
    // is skipped, and a failing append() refuses the request later.
    const QStorageInfo disk(m_config.workFolder());
    if (disk.isValid() && disk.bytesAvailable() >= 0 &&
        disk.bytesAvailable() < offer->length + SpareBytes) {
        refuse(PacketType::OfferRefused, {safety::TransferRefusal::Kind::NoSpace, 0}, "no room");
        return;
    }
    m_request = std::make_unique<RequestReceiver>(m_config.workFolder(), offer->length);
    if (!m_request->valid()) {
        refuse(PacketType::OfferRefused, {safety::TransferRefusal::Kind::NoSpace, 0},
               "no work folder");
        return;
    }
    m_phase = Phase::Receiving;
    send(PacketType::OfferAccepted);
}

void ServiceConnection::handle(const safety::Packet& packet) {
    const auto type = static_cast<PacketType>(packet.type);
    // Pings and texts are dealt with before the phase is looked at, so they do not count as out of
    // order, even while a request is being answered.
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
        // The size test above leaves at least one character after the first three are dropped.
        // Nothing is compared with an account here: both strings go to the handler with the
        // request. The cut to 40 comes before the trim, so leading blanks use up part of the 40.
        m_email = user.mid(3).trimmed();
        m_password = room.left(40).trimmed();
        m_phase = Phase::AwaitRequest;
        send(PacketType::LoginAccepted);
        return;
    }
    case Phase::AwaitRequest:
        receiveOffer(packet);
        return;
    case Phase::Receiving:
        // Checked before anything is written, so the work file cannot outgrow the accepted offer.
        if (type != PacketType::Block || packet.payload.size() > m_request->announcedLeft()) {
            send(PacketType::StopReceiving);
            end("request stream broken");
            return;
        }
        if (!m_request->append(packet.payload)) {
            refuse(PacketType::StopReceiving, {safety::TransferRefusal::Kind::NoSpace, 0},
                   "work file cannot be written");
            return;
        }
        if (!m_request->complete()) {
            send(PacketType::NextBlock);
            return;
        }
        send(PacketType::StreamComplete);
        requestComplete();
        return;
    case Phase::Handling:
        end("packet while the request is answered");
        return;
    case Phase::Sending:
        // Only the first acceptance starts the stream. The loop tests m_ended before m_response,
        // because a failing sendBlock() calls end(), which resets the response.
        if (type == PacketType::OfferAccepted && m_response->sent() == 0) {
            // A few blocks go ahead of the client's requests, so the link never waits for a
            // round trip; each request then brings one more. A client takes blocks as they come.
            for (int i = 0;
                 i < BlocksAhead && !m_ended && m_response->sent() < m_response->length(); ++i)
                sendBlock();
        } else if (type == PacketType::NextBlock && m_response->sent() > 0) {
            // For a response of 40 blocks, 32 go on acceptance and the next 8 requests bring one
            // each; later requests find nothing left to send.
            if (m_response->sent() < m_response->length())
                sendBlock(); // else: a request for a block already on its way
        } else if (type == PacketType::StreamComplete &&
                   m_response->sent() == m_response->length()) {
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
    m_phase = Phase::Handling;
    auto request = std::make_shared<Request>(m_request->request());
    request->email = m_email;
    request->password = m_password;
    request->peer = m_socket->peerAddress().toString();
    // The receiver (and with it the work files) stays until the answer is in.
    QPointer<ServiceConnection> self(this);
    // The answer is posted to the parent where there is one, since this connection may be deleted
    // while the worker runs; `self` is then null and the answer is dropped.
    QObject* home = parent() ? parent() : this;
    RequestHandler* handler = &m_handler;
    m_workers.start([self, home, handler, request] {
        std::shared_ptr<Response> response;
        try {
            response = std::make_shared<Response>(handler->handle(*request));
        } catch (const std::exception& error) {
            // The response stays null after an exception, which answered() turns into StopSending.
            qWarning().noquote() << "request failed:" << error.what();
        }
        QMetaObject::invokeMethod(home, [self, response] {
            if (self)
                self->answered(response);
        });
    });
}

void ServiceConnection::answered(std::shared_ptr<Response> response) {
    if (m_ended)
        return;
    m_request.reset();
    if (response)
        m_response = std::make_unique<ResponseStream>(std::move(*response));
    if (!m_response || !m_response->usable()) {
        send(PacketType::StopSending);
        end("no response");
        return;
    }
    m_phase = Phase::Sending;
    send(PacketType::Offer, safety::encodeOffer(m_response->length(), "raspuns"));
}

void ServiceConnection::sendBlock() {
    // Callers check that bytes are left, so an empty block here means a failed read, not the end.
    const QByteArray block = m_response->next(safety::MaxBlockLength);
    if (block.isEmpty()) {
        end("response file unreadable");
        return;
    }
    send(PacketType::Block, block);
}

} // namespace backupd
