// terragest-update PRODUCT VERSION COUNTY COMMUNE: started by the program at every start-up from
// its program folder. Looks once for a newer version at the feed named by the machine settings
// (key UPDATEURL of the product's section) and offers a verified package (on Windows the signed
// installer, which it then starts); each run appends its lines to UpGrade.log in the program
// folder. Without a feed address it ends at once.
#include "update/handover.h"
#include "update/releasekey.h"
#include "update/updater.h"

#include "platform/folders.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fputs("usage: terragest-update PRODUCT VERSION COUNTY COMMUNE\n", stderr);
        return 2;
    }
    store::Environment env;
    env.windowsFolder = platform::MachineSettingsFolder();
    const store::Settings settings(env);

    update::UpdaterOptions options;
    options.product = args[1].toInt();
    options.version = store::Settings::parseNumber(args[2]);
    options.county = args[3];
    options.commune = args[4];
    options.feedUrl = settings.ReadMachineSetting(u"UPDATEURL"_s);
    options.programFolder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    options.windows = true;
#endif
    options.publicKey = QByteArray(reinterpret_cast<const char*>(update::ReleasePublicKey.data()),
                                   qsizetype(update::ReleasePublicKey.size()));

    QNetworkAccessManager network;
    update::Updater updater(network, options);
    QFile logFile(options.programFolder + u"/UpGrade.log"_s);
    const bool logOpen = logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    updater.log = [&](const QString& line) {
        const QString stamped =
            QDateTime::currentDateTime().toString(u"dd.MM.yyyy HH:mm:ss "_s) + line + u'\n';
        if (logOpen)
            logFile.write(stamped.toUtf8());
        std::fputs(stamped.toLocal8Bit().constData(), stderr);
    };
    const update::Result result = updater.run();
    if (result.outcome == update::Outcome::Offered)
        std::printf("%s\n", qPrintable(result.package));
    update::HandOver(result, options, updater.log);
    return result.outcome == update::Outcome::Rejected ? 1 : 0;
}
