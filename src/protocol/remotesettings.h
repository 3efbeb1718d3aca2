#pragma once
// RemoteSettings: where the remote backup service and the maker's web endpoints are and how they
// are reached, read from the machine settings file. Nothing is built in: with no web address and
// no service host set, there is no service to reach ("Nu aveti internet!").
//
// Keys of the machine settings file:
//   RemoteWeb          base address of the web server holding the address file ("https://host")
//   RemoteHost         the service host itself; when set the address file is not fetched
//   RemotePort         the service port (1235 when unset)
//   RemotePlain        "DA": plain TCP; otherwise TLS, verifying the service's certificate
//   RemoteCertificate  a PEM certificate file trusted for the service instead of the system store
//   SugestiiWeb        base address of the suggestion endpoint ("https://host")

#include "store/settings.h"

#include <QString>

namespace safety {

struct RemoteSettings {
    QString webBase;
    QString host;
    int port = 1235;
    bool plain = false;
    QString certificateFile;
    QString suggestionBase;
    // The waiting time of an exchange and the keep-alive interval (tests shorten them).
    int waitMilliseconds = 60000;
    int pingMilliseconds = 30000;
    // Once the response is complete, how long the service has to close before the client does.
    int closeGraceMilliseconds = 3000;

    static RemoteSettings read(const store::Settings& settings);
};

} // namespace safety
