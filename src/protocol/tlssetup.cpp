/*
 * Builds the TLS configuration that makes a peer prove who it is, and sorts TLS errors into trust
 * failures and the rest.
 */
#include "protocol/tlssetup.h"

#include <QSslCertificate>

namespace safety {

std::optional<QSslConfiguration> remoteTlsConfiguration(const RemoteSettings& settings) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!settings.certificateFile.isEmpty()) {
        const QList<QSslCertificate> trusted =
            QSslCertificate::fromPath(settings.certificateFile, QSsl::Pem);
        // Stops here instead of falling back to the system store, which the settings did not ask
        // for.
        if (trusted.isEmpty())
            return std::nullopt;
        configuration.setCaCertificates(trusted);
    }
    return configuration;
}

bool isTrustError(const QSslError& error) {
    switch (error.error()) {
    case QSslError::NoError:
    case QSslError::UnspecifiedError:
        return false;
    default:
        return true;
    }
}

} // namespace safety
