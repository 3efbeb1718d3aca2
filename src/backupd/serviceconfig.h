#pragma once
// ServiceConfig: everything terragest-backupd is told at start (command line and configuration
// file). Nothing in it is a secret except the TLS key file's contents, which are never read here.

#include "backupd/passwords.h"

#include <QString>

namespace backupd {

struct ServiceConfig {
    QString dataFolder; // service.db, storage/, outbox/, work/
    QString database;   // "postgresql://...": records and saves there; empty: service.db
    QString migrateTo;  // "postgresql://...": copy service.db and storage/ there, then exit
    QString listenHost = QStringLiteral("0.0.0.0");
    quint16 listenPort = 1235;
    QString httpHost = QStringLiteral("0.0.0.0");
    quint16 httpPort = 8080;
    QString certificateFile; // PEM; with keyFile: TLS on both listeners
    QString keyFile;
    bool plain = false;  // --plain: no TLS (only behind a trusted link)
    QString addressText; // what the address file names (the public host)
    QString sendmail;    // e.g. /usr/sbin/sendmail; empty: outbox folder
    QString mailFrom = QStringLiteral("terragest-backupd@localhost");
    qint64 quotaBytes = 2ll * 1024 * 1024 * 1024; // per account
    qint64 maxRequestBytes = 512ll * 1024 * 1024; // one upload
    int codeHours = 48;                           // a confirmation code lives this long
    int oneTimeMinutes = 60;                      // a mailed one-time password lives this long
    int accountDays = 365;                        // the expiry date shown for a new account
    int maxFailures = 5;                          // failed logins of one account ...
    int failureMinutes = 15;                      // ... within this time block further logins
    int idleSeconds = 120;                        // a connection silent this long is closed
    // Anonymous work: new accounts and mails (codes, one-time passwords), per source address and
    // for the whole service within limitMinutes; a password mail per account every
    // passwordMailSeconds.
    int newAccountsPerAddress = 3;
    int newAccountsOverall = 60;
    int mailsPerAddress = 10;
    int mailsOverall = 200;
    int limitMinutes = 60;
    int passwordMailSeconds = 60;
    int handlerThreads = 4;    // requests answered side by side (password hashing is slow)
    int connectionThreads = 4; // threads carrying the connections (TLS, reads and writes)
    HashCost hashCost;

    QString databaseFile() const { return dataFolder + QStringLiteral("/service.db"); }
    QString databaseText() const { return database.isEmpty() ? databaseFile() : database; }
    QString storageFolder() const { return dataFolder + QStringLiteral("/storage"); }
    QString outboxFolder() const { return dataFolder + QStringLiteral("/outbox"); }
    QString workFolder() const { return dataFolder + QStringLiteral("/work"); }
};

} // namespace backupd
