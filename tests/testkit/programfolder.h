#pragma once
// ProgramFolder: the one folder layout of the tests, as the start-up sequence lays a program out:
// a program folder with Data, Temp and Win inside, all in a temporary folder that goes away with
// the test. On request the data folder's tables are created empty and HOME points inside the
// temporary folder (the first-run backup folder is made under the home folder). It opens no
// window and writes nothing outside its temporary folder.

#include "sql/database.h"
#include "store/environment.h"
#include "store/tables.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

namespace testkit {

// What a test asks of its program folder, as in Layout().withTables().homeInside().
struct Layout {
    // The program folder inside the temporary folder; empty: the temporary folder itself. A test
    // that deletes the program folder (as a save file's work folder is deleted) names one.
    QString subfolder;
    bool tables = false; // the data folder's tables, created empty
    bool home = false;   // HOME pointed at the temporary folder
    QString logUser;     // the user the change log names

    Layout& in(const QString& folder) {
        subfolder = folder;
        return *this;
    }
    Layout& withTables() {
        tables = true;
        return *this;
    }
    Layout& homeInside() {
        home = true;
        return *this;
    }
    Layout& forUser(const QString& user) {
        logUser = user;
        return *this;
    }
};

class ProgramFolder {
public:
    explicit ProgramFolder(const Layout& layout = {}) {
        env.programFolder =
            layout.subfolder.isEmpty() ? dir.path() : dir.filePath(layout.subfolder);
        env.dataFolder = env.localDataFolder = env.programFolder + QStringLiteral("/Data");
        env.tempFolder = env.programFolder + QStringLiteral("/Temp");
        env.windowsFolder = env.programFolder + QStringLiteral("/Win");
        env.logUser = layout.logUser;
        for (const QString& f : {env.dataFolder, env.tempFolder, env.windowsFolder})
            QDir().mkpath(f);
        if (layout.tables) {
            store::Database db(env.dataFolder);
            store::CreateMissingTables(db);
        }
        if (layout.home)
            qputenv("HOME", dir.path().toLocal8Bit());
    }

    // A path in the temporary folder (beside the program folder when it has a subfolder).
    QString path(const QString& name) const { return dir.filePath(name); }
    // A path in the data folder.
    QString data(const QString& name) const { return env.dataFolder + QLatin1Char('/') + name; }
    // The files directly in the program folder (request and response files live there).
    QStringList looseFiles() const { return QDir(env.programFolder).entryList(QDir::Files); }

    QTemporaryDir dir;
    store::Environment env;
};

} // namespace testkit
