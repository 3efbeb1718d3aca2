/*
 * Turns the command line and the optional INI file into one ServiceConfig, or into a message
 * saying why not. Parsing goes from help to the data folder, the addresses, the TLS choice and
 * last the INI file, and the first problem ends it. A migration returns before the TLS check and
 * the INI file. Settings that are not given mostly keep the values a new ServiceConfig starts
 * with.
 */
#include "backupd/options.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace backupd {

namespace {

// Splits at the last colon, so the colons of a bracketed IPv6 address stay in the host:
// "[::1]:8080" gives "::1" and 8080. Port 0 is accepted. The outputs are written only after every
// check has passed.
bool splitAddress(const QString& text, QString& host, quint16& port) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // Refuses text without a colon and text with nothing before it, such as ":8080".
    if (colon <= 0)
        return false;
    bool number = false;
    const int value = text.mid(colon + 1).toInt(&number);
    if (!number || value < 0 || value > 65535)
        return false;
    host = text.left(colon);
    // The brackets only separate an IPv6 address from its port and are not part of the host.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    port = quint16(value);
    return true;
}

} // namespace

std::optional<ServiceConfig> parseOptions(const QStringList& arguments, QString& message) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keeps the save files of Terragest installations per account and answers "
                       "their remote backup exchanges. Logs go to standard error."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Folder of the records, stored files and outbox."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Backup protocol address (0.0.0.0:1235)."),
                                    QStringLiteral("HOST:PORT"));
    const QCommandLineOption http(QStringLiteral("http"),
                                  QStringLiteral("Address file and suggestions (0.0.0.0:8080)."),
                                  QStringLiteral("HOST:PORT"));
    const QCommandLineOption cert(QStringLiteral("tls-cert"),
                                  QStringLiteral("PEM certificate (chain) of the service."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption key(QStringLiteral("tls-key"),
                                 QStringLiteral("PEM private key of the certificate."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption plain(
        QStringLiteral("plain"),
        QStringLiteral("No TLS: passwords cross the network readable. Only behind a tunnel."));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("postgresql://... to keep records and saves in PostgreSQL (shared by "
                       "several instances); SQLite in DIR otherwise."),
        QStringLiteral("URL"));
    const QCommandLineOption migrate(
        QStringLiteral("migrate-to"),
        QStringLiteral("Copy the accounts and saves of DIR into PostgreSQL, then exit."),
        QStringLiteral("URL"));
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("INI file with the [service] settings."),
                                    QStringLiteral("FILE"));
    parser.addOptions({help, data, listen, http, cert, key, plain, database, migrate, config});
    if (!parser.parse(arguments)) {
        message = parser.errorText() + QStringLiteral("\n\n") + parser.helpText();
        return std::nullopt;
    }
    // Checked before --data, so that --help works on its own.
    if (parser.isSet(help)) {
        message = parser.helpText();
        return std::nullopt;
    }
    ServiceConfig out;
    if (!parser.isSet(data)) {
        message = QStringLiteral("--data DIR is required\n\n") + parser.helpText();
        return std::nullopt;
    }
    // Made absolute here, so a relative folder is resolved once, against the working directory at
    // the start.
    out.dataFolder = QDir::cleanPath(QFileInfo(parser.value(data)).absoluteFilePath());
    // An address is parsed only when its option is given; otherwise the default host and port
    // remain.
    if ((parser.isSet(listen) &&
         !splitAddress(parser.value(listen), out.listenHost, out.listenPort)) ||
        (parser.isSet(http) && !splitAddress(parser.value(http), out.httpHost, out.httpPort))) {
        message = QStringLiteral("addresses are written HOST:PORT");
        return std::nullopt;
    }
    out.plain = parser.isSet(plain);
    out.database = parser.value(database);
    out.migrateTo = parser.value(migrate);
    out.certificateFile = parser.value(cert);
    out.keyFile = parser.value(key);
    if (!out.migrateTo.isEmpty())
        return out; // no listener: TLS does not matter
    // The first test is true when --plain and the TLS files are both given or both absent. The
    // second catches a lone certificate or key, and an empty file name. With only --tls-cert, the
    // first test passes (false against true) and the missing key fails the second.
    if (out.plain == (parser.isSet(cert) || parser.isSet(key)) ||
        (!out.plain && (out.certificateFile.isEmpty() || out.keyFile.isEmpty()))) {
        message = QStringLiteral("give --tls-cert FILE and --tls-key FILE, or --plain");
        return std::nullopt;
    }
    if (parser.isSet(config)) {
        // Tested first, because QSettings would treat a missing file as one without settings.
        if (!QFileInfo(parser.value(config)).isReadable()) {
            message = QStringLiteral("cannot read %1").arg(parser.value(config));
            return std::nullopt;
        }
        QSettings ini(parser.value(config), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("service"));
        // A missing, unreadable or negative number gives the fallback. Zero is kept, so a setting
        // that cannot work with 0 needs its own lower bound, as the thread counts have.
        const auto number = [&](const char* name, qint64 fallback) {
            bool ok = false;
            const qint64 value = ini.value(QLatin1String(name)).toLongLong(&ok);
            return ok && value >= 0 ? value : fallback;
        };
        out.sendmail = ini.value(QStringLiteral("sendmail")).toString();
        out.mailFrom = ini.value(QStringLiteral("mail-from"), out.mailFrom).toString();
        out.addressText = ini.value(QStringLiteral("address")).toString();
        // Given in units of 1024 * 1024 bytes: quota-mb=100 becomes 104857600. The default is
        // shifted down first, so that the shift up applies to it and to a configured value alike.
        out.quotaBytes = number("quota-mb", out.quotaBytes >> 20) << 20;
        out.maxRequestBytes = number("max-request-mb", out.maxRequestBytes >> 20) << 20;
        out.codeHours = int(number("code-hours", out.codeHours));
        out.oneTimeMinutes = int(number("one-time-minutes", out.oneTimeMinutes));
        out.accountDays = int(number("account-days", out.accountDays));
        out.maxFailures = int(number("max-failures", out.maxFailures));
        out.failureMinutes = int(number("failure-minutes", out.failureMinutes));
        out.idleSeconds = int(number("idle-seconds", out.idleSeconds));
        out.newAccountsPerAddress =
            int(number("new-accounts-per-address", out.newAccountsPerAddress));
        out.newAccountsOverall = int(number("new-accounts-overall", out.newAccountsOverall));
        out.mailsPerAddress = int(number("mails-per-address", out.mailsPerAddress));
        out.mailsOverall = int(number("mails-overall", out.mailsOverall));
        out.limitMinutes = int(number("limit-minutes", out.limitMinutes));
        out.passwordMailSeconds = int(number("password-mail-seconds", out.passwordMailSeconds));
        // At least one thread, so handler-threads=0 gives 1.
        out.handlerThreads = std::max(1, int(number("handler-threads", out.handlerThreads)));
        out.connectionThreads =
            std::max(1, int(number("connection-threads", out.connectionThreads)));
        // The fallbacks repeat the defaults of HashCost in passwords.h; change both together, or
        // merely giving --config would change the cost.
        out.hashCost.operations = static_cast<unsigned long long>(number("hash-operations", 2));
        // Given in KiB and kept in bytes: 65536 * 1024 is 67108864, or 64 MiB.
        out.hashCost.memory = size_t(number("hash-memory-kb", 64 * 1024)) * 1024;
    }
    return out;
}

} // namespace backupd
