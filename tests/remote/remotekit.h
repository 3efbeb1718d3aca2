#pragma once
// Pieces shared by the remote backup tests: a program folder (alone or with its settings and a
// scripted user), an event-loop wait with a cap, a
// scriptable fake service that logs every packet it sees and sends, and a fault-injecting proxy.
// Everything listens on 127.0.0.1 only.

#include "platform/scriptedinteraction.h"
#include "protocol/packet.h"
#include "safety/remoteexchange.h"
#include "store/adminsettings.h"
#include "store/environment.h"
#include "store/settings.h"
#include "testkit/programfolder.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace remotetest {

using testkit::ProgramFolder;

// A program folder with the settings, administration settings and scripted user a window
// controller is built on.
struct ProgramSession {
    ProgramFolder folder;
    store::Settings settings{folder.env};
    store::AdminSettings admin;
    platform::ScriptedInteraction ui;
};

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Runs the event loop until `done` holds; fails the test past `capMs` (a guard, not a timing).
inline bool runUntil(const std::function<bool()>& done, int capMs = 30000) {
    QEventLoop loop;
    QTimer poll;
    bool capped = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, &loop, [&] {
        capped = true;
        loop.quit();
    });
    poll.start(1);
    cap.start(capMs);
    if (!done())
        loop.exec();
    return !capped || done();
}

inline safety::RemoteIdentity ana(const QString& password = QStringLiteral("PAROLA1")) {
    return {QStringLiteral("ana@primarie.ro"), password, QStringLiteral("Comuna Test"),
            QStringLiteral("Iasi")};
}

// Runs one exchange to its end.
inline bool exchange(safety::RemoteExchange& e, const QStringList& commands,
                     const QStringList& attachments = {},
                     const safety::RemoteIdentity& identity = ana()) {
    bool finished = false, ok = false;
    auto c = QObject::connect(&e, &safety::RemoteExchange::finished, &e, [&](bool result) {
        finished = true;
        ok = result;
    });
    e.start(identity, commands, attachments);
    EXPECT_TRUE(runUntil([&] { return finished; }));
    QObject::disconnect(c);
    return ok;
}

inline safety::RemoteSettings loopbackSettings(quint16 port) {
    safety::RemoteSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.plain = true;
    return s;
}

// A service that follows the protocol and logs what it receives ("<2", "<19:65535") and sends
// (">5"). What it answers is set by `mode` and `response`.
class FakeService : public QObject {
public:
    // Answer; refuse the login; never answer; offer 0 bytes then close; answer without
    // confirming the request first; answer and keep the connection open afterwards; refuse the
    // request (after `refusalText` when set); break the connection at the request's first block.
    enum class Mode {
        Answer,
        RefuseLogin,
        Silent,
        ZeroOffer,
        AnswerUnconfirmed,
        KeepOpen,
        RefuseRequest,
        CutUpload
    };
    QByteArray refusalText;
    Mode mode = Mode::Answer;
    QByteArray response = QByteArrayLiteral("/PASS OK\r\n/END\r\n");
    QStringList log;
    QByteArray request;
    QString user, room;

    FakeService() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket = m_server.nextPendingConnection();
            m_reader = safety::PacketReader(); // each exchange is a connection of its own
            request.clear();
            QObject::connect(m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
            send(safety::PacketType::IdentifyRequest);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    bool clientGone() const {
        return !m_socket || m_socket->state() == QAbstractSocket::UnconnectedState;
    }

private:
    void send(safety::PacketType type, QByteArrayView payload = {}) {
        log << QStringLiteral(">%1").arg(int(type));
        m_socket->write(safety::encodePacket(type, payload));
    }
    void read() {
        m_reader.append(m_socket->readAll());
        while (auto p = m_reader.next()) {
            const auto type = safety::PacketType(p->type);
            log << (type == safety::PacketType::Block
                        ? QStringLiteral("<19:%1").arg(p->payload.size())
                        : QStringLiteral("<%1").arg(p->type));
            handle(type, p->payload);
        }
    }
    void handle(safety::PacketType type, const QByteArray& payload) {
        using T = safety::PacketType;
        if (type == T::Identify) {
            safety::decodeLoginStrings(payload, user, room);
            send(mode == Mode::RefuseLogin ? T::LoginRefused : T::LoginAccepted);
        } else if (type == T::Offer) {
            m_announced = safety::decodeOffer(payload)->length;
            if (mode == Mode::RefuseRequest) {
                if (!refusalText.isEmpty())
                    send(T::Text, refusalText);
                send(T::OfferRefused);
                return;
            }
            send(T::OfferAccepted);
        } else if (type == T::Block && mode == Mode::CutUpload) {
            m_socket->abort();
        } else if (type == T::Block) {
            request += payload;
            if (request.size() < m_announced) {
                send(T::NextBlock);
                return;
            }
            if (mode != Mode::AnswerUnconfirmed)
                send(T::StreamComplete);
            if (mode == Mode::Silent)
                return;
            send(T::Offer, safety::encodeOffer(mode == Mode::ZeroOffer ? 0 : response.size(), ""));
        } else if (type == T::OfferAccepted) {
            if (mode == Mode::ZeroOffer) {
                m_socket->disconnectFromHost();
                return;
            }
            m_sent = 0;
            sendBlock();
        } else if (type == T::NextBlock) {
            sendBlock();
        } else if (type == T::StreamComplete && mode != Mode::KeepOpen) {
            m_socket->disconnectFromHost();
        }
    }
    void sendBlock() {
        const QByteArray block = response.mid(m_sent, safety::MaxBlockLength);
        m_sent += block.size();
        send(safety::PacketType::Block, block);
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    safety::PacketReader m_reader;
    qint64 m_announced = 0;
    qint64 m_sent = 0;
};

// Forwards one connection to `target`, with faults: each direction delivered one byte per event
// loop turn, or held and delivered in bursts, or cut after a number of bytes, or stalled.
class FaultProxy : public QObject {
public:
    enum class Fault { None, SingleBytes, Bursts, CutUpload, CutDownload, StallDownload };
    Fault fault = Fault::None;
    qint64 limit = 0; // bytes after which a cut or stall happens
    bool cut = false;

    explicit FaultProxy(quint16 target)
        : m_target(target) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { open(); });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    struct Direction {
        QPointer<QTcpSocket> from, to;
        QByteArray pending;
        qint64 forwarded = 0;
        bool upload = true;
    };
    void open() {
        m_client = m_server.nextPendingConnection();
        m_upstream = new QTcpSocket(this);
        m_up = {m_client, m_upstream, {}, 0, true};
        m_down = {m_upstream, m_client, {}, 0, false};
        QObject::connect(m_client, &QTcpSocket::readyRead, this, [this] { take(m_up); });
        QObject::connect(m_upstream, &QTcpSocket::readyRead, this, [this] { take(m_down); });
        QObject::connect(m_client, &QTcpSocket::disconnected, this, [this] { closeAll(); });
        QObject::connect(m_upstream, &QTcpSocket::disconnected, this,
                         [this] { m_upstreamClosed = true; });
        m_upstream->connectToHost(QHostAddress::LocalHost, m_target);
        m_timer.setInterval(fault == Fault::Bursts ? 20 : 0);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            pump(m_up);
            pump(m_down);
            if (m_upstreamClosed && m_down.pending.isEmpty())
                closeAll();
        });
        m_timer.start();
    }
    void take(Direction& d) { d.pending += d.from->readAll(); }
    void pump(Direction& d) {
        if (!d.to || d.to->state() != QAbstractSocket::ConnectedState || d.pending.isEmpty())
            return;
        qint64 n = fault == Fault::SingleBytes ? 1 : d.pending.size();
        const bool cutting =
            (fault == Fault::CutUpload && d.upload) || (fault == Fault::CutDownload && !d.upload);
        const bool stalling = fault == Fault::StallDownload && !d.upload;
        if ((cutting || stalling) && d.forwarded + n > limit) {
            n = limit - d.forwarded;
            if (n > 0) {
                d.to->write(d.pending.left(n));
                d.pending.remove(0, n);
                d.forwarded += n;
            }
            if (cutting && !cut) {
                cut = true;
                m_client->abort();
                m_upstream->abort();
            }
            return;
        }
        d.to->write(d.pending.left(n));
        d.to->flush();
        d.pending.remove(0, n);
        d.forwarded += n;
    }
    void closeAll() {
        if (fault == Fault::StallDownload)
            return;
        if (m_client)
            m_client->disconnectFromHost();
        if (m_upstream)
            m_upstream->abort();
    }

    QTcpServer m_server;
    quint16 m_target;
    QPointer<QTcpSocket> m_client;
    QPointer<QTcpSocket> m_upstream;
    Direction m_up, m_down;
    QTimer m_timer;
    bool m_upstreamClosed = false;
};

} // namespace remotetest
