/*
 * Fills a RemoteSettings from the machine settings file, trimming the texts so that a stray blank
 * does not become part of a host, address or path.
 */
#include "protocol/remotesettings.h"

namespace safety {

RemoteSettings RemoteSettings::read(const store::Settings& settings) {
    RemoteSettings out;
    out.webBase = settings.ReadMachineSetting(QStringLiteral("RemoteWeb")).trimmed();
    out.host = settings.ReadMachineSetting(QStringLiteral("RemoteHost")).trimmed();
    bool number = false;
    const int port = settings.ReadMachineSetting(QStringLiteral("RemotePort")).toInt(&number);
    // A value that is not a number, or lies outside 1 to 65535, leaves the default port in place.
    if (number && port > 0 && port < 65536)
        out.port = port;
    out.plain = settings.ReadMachineSetting(QStringLiteral("RemotePlain")).trimmed().toUpper() ==
                QLatin1String("DA");
    out.certificateFile =
        settings.ReadMachineSetting(QStringLiteral("RemoteCertificate")).trimmed();
    out.suggestionBase = settings.ReadMachineSetting(QStringLiteral("SugestiiWeb")).trimmed();
    return out;
}

} // namespace safety
