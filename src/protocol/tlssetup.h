#pragma once
// The one TLS set-up of everything the program sends to the backup service and to the web
// endpoints beside it (address file, suggestions): the peer is always verified, against the
// certificate the settings name (a self-hosted service) or else the system's store. Both the
// backup exchange and the suggestion sender take their configuration from here.

#include "protocol/remotesettings.h"

#include <QSslConfiguration>
#include <QSslError>

#include <optional>

namespace safety {

// nullopt when the settings name a certificate file that holds no certificate.
std::optional<QSslConfiguration> remoteTlsConfiguration(const RemoteSettings& settings);

// Whether a TLS error says the peer is not who it should be (not trusted, not for this host,
// expired...), as opposed to the connection failing.
bool isTrustError(const QSslError& error);

} // namespace safety
