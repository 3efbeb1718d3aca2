/*
 * Carries one request and one response over a socket as a state machine on the event loop. start()
 * settles the host, hostFound() opens the socket, and from then on readPackets() hands each packet
 * to handle(), which moves m_state from Idle through Sending and Receiving to Received. The
 * service sets the pace: a block goes out only when one of its packets asks for it. The wait timer
 * limits the time up to the response offer, the ping timer watches the link and the close timer
 * ends a completed exchange. Outcomes are reported by finish(), whose m_running test lets only the
 * first one through.
 */
#include "safety/remoteexchange.h"

#include "protocol/exchangefile.h"
#include "protocol/servicediscovery.h"
#include "protocol/tlssetup.h"
#include "sql/text.h"
#include "store/files.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QStorageInfo>

namespace safety {

namespace {

// The address file is a line of text; anything much longer is not one.
constexpr qint64 AddressFileLimit = 4096;

} // namespace

// Integer division shows whole megabytes rounded down: 1572864 bytes read as 1.
QString failure::tooLarge(qint64 limitBytes) {
    return QStringLiteral("Salvarea depaseste limita serverului de %1 MB.")
        .arg(limitBytes / (1024 * 1024));
}

QString loginUserName(const RemoteIdentity& identity) {
    return QStringLiteral("%1").arg(store::ProductNumber, 3, 10, QLatin1Char('0')) + identity.email;
}

// A password of 8 characters gets 32 spaces, a place of 11 brings the text to 51, and 89 more
// spaces fill it to 140.
QString loginRoom(const RemoteIdentity& identity) {
    const QString place =
        store::CleanText(identity.unit) + QLatin1Char('/') + store::CleanText(identity.county);
    return (identity.password.leftJustified(40, QLatin1Char(' ')) + place)
        .leftJustified(140, QLatin1Char(' '));
}

// The environment is kept by reference, so it must outlive this object. The timers are wired once
// here, while the socket is made and wired anew for each exchange.
RemoteExchange::RemoteExchange(const store::Environment& env, RemoteSettings settings,
                               QObject* parent)
    : QObject(parent)
    , m_env(env)
    , m_settings(std::move(settings)) {
    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, &RemoteExchange::waitedOut);
    connect(&m_pingTimer, &QTimer::timeout, this, &RemoteExchange::pingTick);
    // A service that keeps the connection open after a complete response has nothing more to
    // say: the client ends the exchange itself rather than wait for the service's idle time.
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] {
        if (m_running && m_state == State::Received)
            finish(QFileInfo::exists(m_responseName));
    });
}

// The socket is disconnected from this object first, because abort() can emit `disconnected` at
// once, which would run lost() and emit `finished` out of a destructor.
RemoteExchange::~RemoteExchange() {
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

// One object can serve several exchanges in turn, so whatever the last one left is reset here.
// That includes the response name: read responseFile() before starting again.
void RemoteExchange::start(const RemoteIdentity& identity, const QStringList& commands,
                           const QStringList& attachments) {
    if (m_running)
        return;
    m_running = true;
    m_loggedIn = false;
    m_state = State::Idle;
    m_failure.clear();
    m_identity = identity;
    m_commands = commands;
    m_attachments = attachments;
    // A fresh reader drops the bytes of a packet cut short on the earlier connection.
    m_reader = PacketReader();
    m_requestName.clear();
    m_responseName.clear();
    // Counts as answered so that the first pingTick() sends a ping instead of missing one.
    m_pingAnswered = true;
    m_untrusted = false;
    m_refusal.reset();
    Q_EMIT progress(QStringLiteral("Verific conexiunea..."), 0, 0);

    if (!m_settings.host.isEmpty()) {
        const QString host = m_settings.host;
        // Queued so that start() returns before a socket is made or a failure reported, as on the
        // path that fetches the address. hostFound() tests m_running because the exchange may be
        // stopped before the call runs.
        QMetaObject::invokeMethod(
            this, [this, host] { hostFound(host); }, Qt::QueuedConnection);
        return;
    }
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    if (!m_fetch) {
        m_fetch = new WebFetch(*m_network, this);
        m_fetch->setTlsConfiguration(
            remoteTlsConfiguration(m_settings).value_or(QSslConfiguration()));
        connect(m_fetch, &WebFetch::finished, this, [this](bool failed, const QByteArray& body) {
            if (!m_running)
                return;
            // A failed fetch and a text without a host both become an empty host, and so end with
            // the same message.
            const QString host = failed ? QString() : serviceHostFromText(body);
            if (host.isEmpty())
                fail(failure::NoInternet);
            else
                hostFound(host);
        });
    }
    QString base = m_settings.webBase;
    // "base//" and "base/" both become "base", so the path is joined to the same text however the
    // setting was typed.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    m_fetch->get(base + QLatin1String(AddressFilePath), AddressFileLimit);
}

void RemoteExchange::hostFound(const QString& host) {
    if (!m_running)
        return;
    Q_EMIT progress(QStringLiteral("Conectare Server..."), 0, 0);
    m_socket = new QSslSocket(this);
    connect(m_socket, &QSslSocket::readyRead, this, &RemoteExchange::readPackets);
    connect(m_socket, &QSslSocket::disconnected, this, &RemoteExchange::connectionEnded);
    // One break may raise both signals; the second one finds the exchange already finished and
    // does nothing.
    connect(m_socket, &QSslSocket::errorOccurred, this, &RemoteExchange::connectionEnded);
    // Small packets answer small packets: each goes out at once, not after the service's
    // delayed acknowledgement of the one before.
    connect(m_socket, &QSslSocket::connected, this,
            [this] { m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    m_state = State::Idle;
    // One span covers connecting, login, upload and the wait for an answer. Packets do not extend
    // it; receiveOffer() stops it.
    m_waitTimer.start(m_settings.waitMilliseconds);
    if (m_settings.plain) {
        connect(m_socket, &QSslSocket::connected, this, &RemoteExchange::connected);
        m_socket->connectToHost(host, quint16(m_settings.port));
        return;
    }
    const std::optional<QSslConfiguration> tls = remoteTlsConfiguration(m_settings);
    if (!tls) {
        fail(failure::Untrusted);
        return;
    }
    m_socket->setSslConfiguration(*tls);
    // The handler only notes the reason. As nothing calls ignoreSslErrors(), Qt drops the
    // connection, and lost() then picks the certificate text over the one for no answer.
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        m_untrusted = std::any_of(errors.begin(), errors.end(), isTrustError);
    });
    // `encrypted` rather than `connected`, so no ping is written before the handshake is done.
    connect(m_socket, &QSslSocket::encrypted, this, &RemoteExchange::connected);
    m_socket->connectToHostEncrypted(host, quint16(m_settings.port));
}

// Nothing is sent to open the login: the service speaks first, with IdentifyRequest.
void RemoteExchange::connected() {
    m_pingTimer.start(m_settings.pingMilliseconds);
}

void RemoteExchange::send(PacketType type, QByteArrayView payload) {
    if (m_socket)
        m_socket->write(encodePacket(type, payload));
}

// handle() may end the exchange, so m_running is tested before each packet and the remaining ones
// are left unread. next() gives nothing both for a packet still incomplete and for a broken
// stream; failed() tells them apart after the loop.
void RemoteExchange::readPackets() {
    if (!m_socket)
        return;
    m_reader.appendFrom(*m_socket);
    while (m_running) {
        const std::optional<Packet> packet = m_reader.next();
        if (!packet)
            break;
        handle(*packet);
    }
    if (m_running && m_reader.failed())
        lost(true);
}

void RemoteExchange::handle(const Packet& packet) {
    switch (static_cast<PacketType>(packet.type)) {
    case PacketType::IdentifyRequest:
        send(PacketType::Identify, encodeLoginString(loginUserName(m_identity)) +
                                       encodeLoginString(loginRoom(m_identity)));
        break;
    case PacketType::LoginAccepted:
        // A repeated acceptance must not build a second request and offer it again.
        if (!m_loggedIn)
            loggedIn();
        break;
    case PacketType::OfferAccepted:
        // Only the first block answers the acceptance; later ones answer NextBlock, so a repeated
        // acceptance sends nothing.
        if (m_state == State::Sending && m_request.isOpen() && m_sent == 0)
            sendNextBlock();
        break;
    case PacketType::NextBlock:
        // Without the size test, a call for more after the last byte would read an empty block and
        // end in lost().
        if (m_state == State::Sending && m_request.isOpen() && m_sent < m_request.size())
            sendNextBlock();
        break;
    case PacketType::StreamComplete:
        // The service has the whole request, so its file can go. The state stays Sending until an
        // offer comes, and a wait timer still running keeps its first deadline.
        if (m_state == State::Sending && m_request.isOpen()) {
            m_request.close();
            QFile::remove(m_requestName);
            Q_EMIT progress(QStringLiteral("Astept raspuns..."), 0, 0);
            if (!m_waitTimer.isActive())
                m_waitTimer.start(m_settings.waitMilliseconds);
        }
        break;
    case PacketType::Offer:
        receiveOffer(packet.payload);
        break;
    case PacketType::Block:
        receiveBlock(packet.payload);
        break;
    case PacketType::Ping:
        send(PacketType::PingAnswer);
        break;
    case PacketType::PingAnswer:
        m_pingAnswered = true;
        break;
    case PacketType::Text:
        // Only remembered here. The packet that stops the transfer follows separately, and lost()
        // then uses this as the reason.
        if (const std::optional<TransferRefusal> why = decodeRefusal(packet.payload))
            m_refusal = why;
        break;
    // lost() judges these by how far the exchange got: after a complete response, a disconnection
    // is the normal end.
    case PacketType::OfferRefused:
    case PacketType::StopReceiving:
    case PacketType::StopSending:
    case PacketType::AllDisconnected:
    case PacketType::Disconnected:
    case PacketType::ThrownOut:
    case PacketType::NameInUse:
    case PacketType::LoginRefused:
        lost();
        break;
    default: // texts, lists of names, relayed packets, unknown types
        break;
    }
}

void RemoteExchange::loggedIn() {
    // Set before anything below can fail, so that a failure here is reported as a transmission
    // error and not as a missing answer.
    m_loggedIn = true;
    m_state = State::Sending;
    m_responseName =
        store::MakeTempFileName(m_env, QStringLiteral("Primit"), QStringLiteral(".cmd"));
    m_requestName =
        store::MakeTempFileName(m_env, QStringLiteral("Comanda"), QStringLiteral("cmd"));
    if (m_requestName.isEmpty() || m_responseName.isEmpty() ||
        !WriteRequestFile(m_requestName, m_commands, m_attachments)) {
        lost();
        return;
    }
    m_request.setFileName(m_requestName);
    if (!m_request.open(QIODevice::ReadOnly) || m_request.size() > MaxStreamLength) {
        lost();
        return;
    }
    m_sent = 0;
    Q_EMIT progress(QStringLiteral("Transmit comanda..."), 0, m_request.size());
    send(PacketType::Offer, encodeOffer(m_request.size(), "\"trimit\""));
}

// Sends at most MaxBlockLength bytes for each call from the service: a request of two and a half
// blocks takes three calls. An empty read where bytes were due means the file cannot be read on.
void RemoteExchange::sendNextBlock() {
    const QByteArray block = m_request.read(MaxBlockLength);
    if (block.isEmpty()) {
        lost();
        return;
    }
    send(PacketType::Block, block);
    m_sent += block.size();
    Q_EMIT progress(QStringLiteral("Transmit comanda..."), m_sent, m_request.size());
}

void RemoteExchange::receiveOffer(const QByteArray& payload) {
    // One offer is taken per exchange, and only after the login. It may come while the request is
    // still unconfirmed.
    if (!m_loggedIn || m_state == State::Receiving || m_state == State::Received) {
        lost();
        return;
    }
    const std::optional<Offer> offer = decodeOffer(payload);
    // A response that cannot fit in the free space is refused before a byte is written.
    const QStorageInfo storage(QFileInfo(m_responseName).absolutePath());
    // When the free space cannot be determined the offer is not refused for it.
    if (!offer || (storage.isValid() && offer->length > storage.bytesAvailable())) {
        send(PacketType::OfferRefused);
        lost();
        return;
    }
    if (m_request.isOpen()) { // the answer came before the confirmation of the request
        m_request.close();
        QFile::remove(m_requestName);
    }
    send(PacketType::OfferAccepted);
    m_state = State::Receiving;
    // From here the pings alone watch the link, so a long download is not cut off by the wait
    // limit.
    m_waitTimer.stop();
    m_announced = offer->length;
    m_received = 0;
    m_response = std::make_unique<ResponseSplitter>(m_responseName, m_announced);
    if (!m_response->open()) {
        lost();
        return;
    }
    Q_EMIT progress(QStringLiteral("Primesc raspunsul..."), 0, m_announced);
}

void RemoteExchange::receiveBlock(const QByteArray& payload) {
    if (m_state != State::Receiving)
        return;
    // With 1000 bytes announced and 900 received, a block of 150 is refused because only 100 are
    // due.
    if (payload.size() > m_announced - m_received || !m_response->append(payload)) {
        lost();
        return;
    }
    m_received += payload.size();
    Q_EMIT progress(QStringLiteral("Primesc raspunsul..."), m_received, m_announced);
    if (m_received < m_announced) {
        send(PacketType::NextBlock);
        return;
    }
    if (!m_response->close()) {
        lost();
        return;
    }
    // Set only once the files are closed, since from this state lost() treats the end of the
    // connection as success.
    m_state = State::Received;
    send(PacketType::StreamComplete);
    m_closeTimer.start(m_settings.closeGraceMilliseconds);
}

void RemoteExchange::pingTick() {
    if (!m_running)
        return;
    // Each tick checks the ping sent by the one before. With a period of 10 seconds, a ping sent
    // at 10 must be answered by 20.
    if (!m_pingAnswered) {
        lost(true);
        return;
    }
    m_pingAnswered = false;
    send(PacketType::Ping);
}

void RemoteExchange::connectionEnded() {
    lost(true);
}

// The connection ended, a transfer was refused or stopped, the socket failed or a ping was missed.
void RemoteExchange::lost(bool linkBroken) {
    if (!m_running)
        return;
    if (!m_loggedIn) {
        fail(m_untrusted ? failure::Untrusted : failure::NoAnswer);
    } else if (m_state == State::Received) {
        finish(QFileInfo::exists(m_responseName));
    } else {
        // Must come before fail(): finish() clears the response name and releases the splitter,
        // and the files could no longer be found.
        dropFiles();
        QString reason;
        // The service's own refusal outranks a broken link, which may be just its consequence.
        if (m_refusal)
            reason = m_refusal->kind == TransferRefusal::Kind::NoSpace
                         ? failure::NoRoom
                         : failure::tooLarge(m_refusal->limitBytes);
        else if (linkBroken)
            reason = failure::LinkBroken;
        fail(reason.isEmpty() ? failure::Transmission
                              : failure::Transmission + QLatin1Char('\n') + reason);
    }
}

void RemoteExchange::waitedOut() {
    if (!m_running)
        return;
    dropFiles();
    fail(m_loggedIn ? failure::Stopped : failure::WaitedOut);
}

// Takes the timeout's path, so `finished` is emitted before this returns. Without a running
// exchange nothing happens.
void RemoteExchange::stop() {
    waitedOut();
}

void RemoteExchange::dropFiles() {
    // Closed before removal, since Windows does not delete a file that is held open.
    m_request.close();
    if (m_response)
        m_response->discard();
    m_response.reset();
    if (!m_requestName.isEmpty())
        QFile::remove(m_requestName);
    if (!m_responseName.isEmpty())
        QFile::remove(m_responseName);
}

void RemoteExchange::fail(const QString& text) {
    m_failure = text;
    finish(false);
}

void RemoteExchange::finish(bool ok) {
    if (!m_running)
        return;
    // Cleared before anything else, so that signals raised by the aborts below find the exchange
    // over.
    m_running = false;
    m_waitTimer.stop();
    m_pingTimer.stop();
    m_closeTimer.stop();
    m_request.close();
    m_response.reset(); // closes: a response received whole stays for the reader
    if (m_fetch)
        m_fetch->abort();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort(); // reset, not drained
        // Deleted later because this may be running inside one of the socket's own signals.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    if (!ok) {
        m_state = State::Ended;
        // Covers a response that arrived whole but whose file is no longer there.
        if (m_failure.isEmpty())
            m_failure = failure::Transmission;
        m_responseName.clear();
    }
    Q_EMIT progressHidden();
    // Emitted last, when everything is released, so a slot may call start() again directly.
    Q_EMIT finished(ok);
}

} // namespace safety
