/*
 * Picks a host out of a short text, and fetches such texts over the network. get() only starts a
 * request; the body gathers in m_body as it arrives, and finished delivers it or a failure later.
 * One reply is tracked at a time, so the next get() belongs after finished.
 */
#include "protocol/servicediscovery.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

namespace safety {

QString serviceHostFromText(const QByteArray& text) {
    const QString trimmed = QString::fromLatin1(text).trimmed();
    if (trimmed.isEmpty())
        return {};
    QStringList lines = trimmed.split(QLatin1Char('\n'));
    qsizetype counted = 0;
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        counted += line.size() + 2;
    }
    if (counted <= 6 || counted > 20)
        return {};
    return lines.first().trimmed();
}

void WebFetch::get(const QString& url, qint64 limit) {
    m_body.clear();
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty()) {
        // Queued so that finished is not emitted inside get(), even for an unusable address.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT finished(true, {}); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QLatin1String(WebUserAgent));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setTransferTimeout(30000);
    if (m_tls)
        request.setSslConfiguration(*m_tls);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this, limit] {
        // The one byte past the limit tells a body that is too long from one that just fits.
        m_body += m_reply->read(limit - m_body.size() + 1);
        if (m_body.size() > limit)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, [this, limit] {
        QNetworkReply* reply = std::exchange(m_reply, nullptr);
        reply->deleteLater();
        m_body += reply->readAll();
        const bool failed = reply->error() != QNetworkReply::NoError || m_body.size() > limit;
        Q_EMIT finished(failed, failed ? QByteArray() : m_body);
    });
}

void WebFetch::abort() {
    if (m_reply)
        m_reply->abort();
}

} // namespace safety
