#pragma once
// Service discovery: the address file on the maker's web server names the host of the remote
// backup service. The text is trimmed of blanks and line breaks at both ends; it is valid when,
// counted with CR LF after each of its lines, it is longer than 6 and at most 20 characters (a
// one-line address of 5 to 18 characters); the host is then its first line.
//   "10.0.0.1"            -> "10.0.0.1"
//   "  backup.example \n" -> "backup.example"
//   "a.ro" (4)            -> invalid        19 characters -> invalid

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace safety {

inline constexpr auto AddressFilePath = "/demo/BackUpS/adr.txt";
// The user agent of every request to the maker's web server.
inline constexpr auto WebUserAgent = "Sugestii";

// The host the address text names; empty when the text is not valid.
QString serviceHostFromText(const QByteArray& text);

// Fetches a small text over HTTP(S) without a cached copy, on the event loop. `finished` carries
// the body, or `failed` is true. The body is cut at `limit` bytes (the reply is aborted).
class WebFetch : public QObject {
    Q_OBJECT
public:
    WebFetch(QNetworkAccessManager& network, QObject* parent = nullptr)
        : QObject(parent)
        , m_network(network) {}
    // The TLS set-up of HTTPS requests (see tlssetup.h); Qt's default when never set.
    void setTlsConfiguration(const QSslConfiguration& configuration) { m_tls = configuration; }
    void get(const QString& url, qint64 limit);
    void abort();

Q_SIGNALS:
    void finished(bool failed, const QByteArray& body);

private:
    QNetworkAccessManager& m_network;
    QNetworkReply* m_reply = nullptr;
    QByteArray m_body;
    std::optional<QSslConfiguration> m_tls;
};

} // namespace safety
