// terragest-backupd: the self-hostable remote backup service of Terragest.
#include "backupd/backupservice.h"
#include "backupd/options.h"
#include "backupd/stopsignals.h"

#include <QCoreApplication>
#include <QDebug>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("terragest-backupd"));
    QString error;
    const std::optional<backupd::ServiceConfig> config =
        backupd::parseOptions(QCoreApplication::arguments(), error);
    if (!config) {
        qCritical().noquote() << error;
        return 2;
    }
    backupd::BackupService service(*config);
    if (!service.start(error)) {
        qCritical().noquote() << "terragest-backupd:" << error;
        return 1;
    }
    qInfo().noquote() << QStringLiteral("terragest-backupd: backups on %1:%2 (%3), web on %4:%5")
                             .arg(config->listenHost)
                             .arg(service.port())
                             .arg(config->plain ? QStringLiteral("plain TCP")
                                                : QStringLiteral("TLS"))
                             .arg(config->httpHost)
                             .arg(service.httpPort());
    backupd::quitOnStopSignals();
    return QCoreApplication::exec();
}
