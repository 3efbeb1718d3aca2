#include "platform/singleinstance.h"

#include "platform/system.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace platform {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr auto Request = "activate\n";
constexpr int WaitMs = 2000;
} // namespace

QString SingleInstance::serverNameFor(const QString& key) {
    const QByteArray hash =
        QCryptographicHash::hash((UserName() + u'|' + key).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return u"Terragest-"_s + QString::fromLatin1(hash);
}

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
    , m_name(serverNameFor(key)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::start() {
    // Two copies started at the same moment must not both decide they are first.
    QLockFile guard(QDir::tempPath() + u'/' + m_name + u".lock"_s);
    guard.setStaleLockTime(10000);
    guard.tryLock(WaitMs * 2);

    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(WaitMs)) {
        probe.write(Request);
        probe.waitForBytesWritten(WaitMs);
        // The first copy ends the connection once it has read the request; a pipe closed before
        // that may take the request with it (Windows).
        if (probe.state() == QLocalSocket::ConnectedState)
            probe.waitForDisconnected(WaitMs);
        probe.disconnectFromServer();
        return false;
    }
    // No copy answers: a socket left by a copy that crashed is taken over.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name))
        return true; // cannot listen: run anyway rather than refuse to start
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            // Only the one request is understood; anything else is ignored. The request may
            // already be there when the connection is taken (Windows' pipes deliver it with the
            // connection, the other copy having gone), so it is looked for at once as well.
            const auto read = [this, peer] {
                if (peer->bytesAvailable() == 0)
                    return;
                if (peer->readAll().startsWith("activate"))
                    Q_EMIT activationRequested();
                peer->disconnectFromServer();
            };
            connect(peer, &QLocalSocket::readyRead, this, read);
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            read();
        }
    });
    return true;
}

} // namespace platform
