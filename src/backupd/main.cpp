// terragest-backupd: the self-hostable remote backup service of Terragest.
#include "backupd/backupservice.h"
#include "backupd/migration.h"
#include "backupd/options.h"
#include "backupd/stopsignals.h"

#include <QCoreApplication>
#include <QDebug>

// Exit code 2 stands for unusable options and 1 for a failure while migrating or starting.
int main(int argc, char* argv[]) {
    // Must exist before arguments() is called and outlive the service, which is declared later and
    // so destroyed first.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("terragest-backupd"));
    QString error;
    const std::optional<backupd::ServiceConfig> config =
        backupd::parseOptions(QCoreApplication::arguments(), error);
    // An empty result covers --help too, with the usage as its text.
    if (!config) {
        qCritical().noquote() << error;
        return 2;
    }
    // A migration runs to its end and exits without creating the service or entering the event
    // loop.
    if (!config->migrateTo.isEmpty()) {
        try {
            const std::unique_ptr<backupd::AccountStore> target =
                backupd::openAccountStore(config->migrateTo);
            // A target that does not keep the saves' bytes itself is refused before anything is
            // copied.
            if (!target->keepsBytes()) {
                qCritical().noquote() << "terragest-backupd: --migrate-to names a PostgreSQL";
                return 2;
            }
            const backupd::MigrationResult r = backupd::migrateStore(*config, *target);
            qInfo().noquote() << QStringLiteral("terragest-backupd: %1 accounts, %2 saves and %3 "
                                                "suggestions moved, %4 left (already there or "
                                                "incomplete)")
                                     .arg(r.accounts)
                                     .arg(r.saves)
                                     .arg(r.suggestions)
                                     .arg(r.skipped);
            return 0;
        } catch (const backupd::StoreError& e) {
            // Accounts and saves copied before the error are not undone here.
            qCritical().noquote() << "terragest-backupd:" << e.what();
            return 1;
        }
    }
    backupd::BackupService service(*config);
    if (!service.start(error)) {
        qCritical().noquote() << "terragest-backupd:" << error;
        return 1;
    }
    // The ports are asked of the service after start(), while the hosts are printed as configured.
    qInfo().noquote() << QStringLiteral("terragest-backupd: backups on %1:%2 (%3), web on %4:%5")
                             .arg(config->listenHost)
                             .arg(service.port())
                             .arg(config->plain ? QStringLiteral("plain TCP")
                                                : QStringLiteral("TLS"))
                             .arg(config->httpHost)
                             .arg(service.httpPort());
    // Set up before the event loop starts, since exec() returns only when the application quits.
    backupd::quitOnStopSignals();
    return QCoreApplication::exec();
}
