#pragma once
// ServiceConnection: the service side of one connection: asks for the identification, accepts the
// login, takes the request stream apart as it arrives (RequestReceiver), has it answered by the
// RequestHandler on the worker pool (so one slow answer never holds up the other connections)
// and streams the response back from where its files lie, then closes. Hostile input (a packet
// length below 8 or above the limit, a stream longer than announced or than allowed, packets out
// of order) ends this connection only; a connection silent for the idle time is closed. Before
// refusing a request for its size or for want of room it says why (protocol/refusal.h).

#include "backupd/requesthandler.h"
#include "backupd/requestreceiver.h"
#include "backupd/responsestream.h"
#include "backupd/serviceconfig.h"
#include "protocol/packet.h"
#include "protocol/refusal.h"

#include <QObject>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace backupd {

class ServiceConnection : public QObject {
    Q_OBJECT
public:
    ServiceConnection(QTcpSocket* socket, const ServiceConfig& config, RequestHandler& handler,
                      QThreadPool& workers, QObject* parent = nullptr);
    ~ServiceConnection() override;

Q_SIGNALS:
    void closed();

private:
    enum class Phase { Login, AwaitRequest, Receiving, Handling, Sending, Done };
    void start();
    void readPackets();
    void handle(const safety::Packet& packet);
    void receiveOffer(const safety::Packet& packet);
    void requestComplete();
    void answered(std::shared_ptr<Response> response);
    void sendBlock();
    void send(safety::PacketType type, QByteArrayView payload = {});
    void refuse(safety::PacketType type, const safety::TransferRefusal& why, const char* reason);
    void end(const char* reason);

    QTcpSocket* m_socket;
    const ServiceConfig& m_config;
    RequestHandler& m_handler;
    QThreadPool& m_workers;
    safety::PacketReader m_reader;
    QTimer m_idle;
    Phase m_phase = Phase::Login;
    QString m_email;
    QString m_password;
    std::unique_ptr<RequestReceiver> m_request;
    std::unique_ptr<ResponseStream> m_response;
    bool m_ended = false;
};

} // namespace backupd
