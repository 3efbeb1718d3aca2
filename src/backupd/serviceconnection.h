#pragma once
// ServiceConnection: the service side of one connection: asks for the identification, accepts the
// login, receives the request stream into a work file, has it answered by the RequestHandler and
// sends the response stream back, then closes. Hostile input (a packet length below 8 or above the
// limit, a stream longer than announced or than allowed, packets out of order) ends this
// connection only; a connection silent for the idle time is closed.

#include "backupd/requesthandler.h"
#include "backupd/serviceconfig.h"
#include "protocol/packet.h"

#include <QFile>
#include <QObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

namespace backupd {

class ServiceConnection : public QObject {
    Q_OBJECT
public:
    ServiceConnection(QTcpSocket* socket, const ServiceConfig& config, RequestHandler& handler,
                      QObject* parent = nullptr);
    ~ServiceConnection() override;

Q_SIGNALS:
    void closed();

private:
    enum class Phase { Login, AwaitRequest, Receiving, Sending, Done };
    void start();
    void readPackets();
    void handle(const safety::Packet& packet);
    void requestComplete();
    void sendBlock();
    void send(safety::PacketType type, QByteArrayView payload = {});
    void end(const char* reason);

    QTcpSocket* m_socket;
    const ServiceConfig& m_config;
    RequestHandler& m_handler;
    safety::PacketReader m_reader;
    QTimer m_idle;
    Phase m_phase = Phase::Login;
    QString m_email;
    QString m_password;
    std::unique_ptr<QTemporaryFile> m_request;
    qint64 m_announced = 0;
    qint64 m_received = 0;
    // The response is made in a folder of its own: a QTemporaryFile keeps its file open until
    // it goes, and Windows replaces no file that is open.
    std::unique_ptr<QTemporaryDir> m_response;
    QFile m_responseData;
    qint64 m_sent = 0;
    bool m_ended = false;
};

} // namespace backupd
