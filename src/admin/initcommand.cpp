#include "admin/initcommand.h"
#include "admin/language.h"
#include "store/schema.h"

#include "sql/database.h"
#include "store/environment.h"
#include "store/schemaupgrade.h"
#include "store/settings.h"
#include "store/supportfiles.h"
#include "store/tables.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <exception>

namespace f = store::schema::f;

namespace admin {

using namespace Qt::Literals::StringLiterals;

int initCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << usageWord() << "terragest-admin init FOLDER\n";
        return 2;
    }
    const QString folder = QDir(arguments[0]).absolutePath();
    if (!QDir().mkpath(folder)) {
        err << say("cannot create ", "nu pot crea dosarul ") << folder.toStdString() << '\n';
        return 1;
    }
    try {
        store::Environment env;
        env.dataFolder = env.localDataFolder = folder;
        // A data folder normally lies in the program folder, which receives the icon file.
        env.programFolder = QFileInfo(folder).absolutePath();
        const store::Settings settings(env);
        store::Database db(folder);
        for (const QString& table : store::CreateMissingTables(db))
            out << "created " << table.toStdString() << '\n';
        // Models by their name in the folder; the icon beside it by its full path.
        for (const QString& written : store::ExtractSupportFiles(env)) {
            const QFileInfo file(written);
            const QString shown =
                file.absolutePath() == folder ? file.fileName() : QDir::toNativeSeparators(written);
            out << "wrote " << shown.toStdString() << '\n';
        }
        // The same layout upgrade as the program's start-up, so a folder can be upgraded
        // without a display.
        store::SchemaUpgrade upgrade(db, env);
        upgrade.run();
        for (const QString& change : upgrade.changes())
            out << "upgraded " << change.toStdString() << '\n';
        out << (store::WeeklyPack(db, settings, QDateTime::currentDateTime()) ? "packed\n"
                                                                              : "pack not due\n");
        store::ResyncIdCounters(db, settings);
        for (const QLatin1StringView key : {f::IDCON, f::IDPARC, f::IDPLATA, f::IDLOG})
            out << QString(key).toStdString() << '=' << settings.PeekId(key).toStdString() << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
}

} // namespace admin
