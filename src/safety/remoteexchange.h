#pragma once
// RemoteExchange: one exchange with the remote backup service (RunExchange): find the service,
// connect (TLS unless the settings ask for plain TCP), log in, upload one request file, download
// one response (split as it arrives: its attachments go straight into files of their own beside
// the response file, see responsesplitter.h), all on the event loop: start() returns at once and
// `finished` reports the outcome. It never blocks and never shows anything; the progress strip
// follows `progress`.
//
// Failure texts: "Nu aveti internet!" (no service address), "Serverul nu raspunde!" (connection
// failed, closed or refused before the login), "Timp de asteptare prea mare!" (waited out or
// stopped before the login), "Eroare la transmisie." (the connection ended or a transfer was
// refused or stopped while the request or the response was on its way), "Oprire fortata." (waited
// out or stopped after the login), "Certificatul serverului nu este de incredere!" (the service's
// certificate is not trusted or not made for its host). A transmission error carries the reason
// on a second line when it is known: the service said it has no room or the request is over its
// limit, or the connection broke. While sending or receiving, a failure deletes the request and
// the response files (and the attachments split off); once the response arrived in full nothing
// is deleted, and the exchange ends as soon as the service closes.

#include "protocol/packet.h"
#include "protocol/refusal.h"
#include "protocol/remotesettings.h"
#include "protocol/responsesplitter.h"
#include "store/environment.h"

#include <QFile>
#include <QObject>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QNetworkAccessManager;

namespace safety {

class WebFetch;

// Who logs in: the account and the unit it belongs to.
struct RemoteIdentity {
    QString email;    // as typed, after CleanText
    QString password; // upper case, after CleanText
    QString unit;     // the unit name of the administration settings
    QString county;
};

// The login strings for an identity: "047" + e-mail; the password padded to 40, then the unit,
// "/" and the county, the whole padded to 140 (a longer text is not cut).
QString loginUserName(const RemoteIdentity& identity);
QString loginRoom(const RemoteIdentity& identity);

namespace failure {
inline const QString NoInternet = QStringLiteral("Nu aveti internet!");
inline const QString NoAnswer = QStringLiteral("Serverul nu raspunde!");
inline const QString WaitedOut = QStringLiteral("Timp de asteptare prea mare!");
inline const QString Transmission = QStringLiteral("Eroare la transmisie.");
inline const QString Stopped = QStringLiteral("Oprire fortata.");
inline const QString Untrusted = QStringLiteral("Certificatul serverului nu este de incredere!");
// Second lines of a transmission error.
inline const QString NoRoom = QStringLiteral("Serverul nu mai are loc.");
inline const QString LinkBroken = QStringLiteral("Legatura s-a intrerupt.");
QString tooLarge(qint64 limitBytes); // "Salvarea depaseste limita serverului de N MB."
} // namespace failure

class RemoteExchange : public QObject {
    Q_OBJECT
public:
    enum class State { Idle = 0, Sending = 1, Receiving = 2, Received = 3, Ended = 4 };

    RemoteExchange(const store::Environment& env, RemoteSettings settings,
                   QObject* parent = nullptr);
    ~RemoteExchange() override;

    // Starts the exchange: the command lines and the files to attach. Ignored while one runs.
    void start(const RemoteIdentity& identity, const QStringList& commands,
               const QStringList& attachments = {});
    // The stop flag: ends a running exchange (the window closed).
    void stop();

    bool running() const { return m_running; }
    State state() const { return m_state; }
    // After `finished`: the failure text (empty on success) and the received response file.
    QString failureText() const { return m_failure; }
    QString responseFile() const { return m_responseName; }

Q_SIGNALS:
    // The progress strip: shown with a description and a position of a maximum.
    void progress(const QString& description, qint64 position, qint64 maximum);
    void progressHidden();
    void finished(bool ok);

private:
    void hostFound(const QString& host);
    void connected();
    void readPackets();
    void handle(const Packet& packet);
    void loggedIn();
    void sendNextBlock();
    void receiveOffer(const QByteArray& payload);
    void receiveBlock(const QByteArray& payload);
    void pingTick();
    void waitedOut();
    void connectionEnded();
    // The exchange cannot go on: the link broke (true) or the service refused or stopped.
    void lost(bool linkBroken = false);
    void fail(const QString& text);
    void finish(bool ok);
    void send(PacketType type, QByteArrayView payload = {});
    void dropFiles();

    const store::Environment& m_env;
    RemoteSettings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    WebFetch* m_fetch = nullptr;
    QSslSocket* m_socket = nullptr;
    PacketReader m_reader;
    QTimer m_waitTimer;
    QTimer m_pingTimer;
    QTimer m_closeTimer;
    bool m_pingAnswered = true;
    bool m_untrusted = false;
    std::optional<TransferRefusal> m_refusal;

    RemoteIdentity m_identity;
    QStringList m_commands;
    QStringList m_attachments;
    bool m_running = false;
    bool m_loggedIn = false;
    State m_state = State::Idle;
    QString m_failure;

    QString m_requestName;
    QFile m_request;
    qint64 m_sent = 0;
    QString m_responseName;
    std::unique_ptr<ResponseSplitter> m_response;
    qint64 m_announced = 0;
    qint64 m_received = 0;
};

} // namespace safety
