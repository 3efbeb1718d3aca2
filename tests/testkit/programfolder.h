#pragma once
// ProgramFolder: the one folder layout of the tests, as the start-up sequence lays a program out:
// a program folder with Data, Temp and Win inside, all in a temporary folder that goes away with
// the test. On request the data folder's tables are created empty, the temporary files are kept
// in the program folder itself and HOME points inside the temporary folder (the first-run backup
// folder is made under the home folder). It opens no window and writes nothing outside its
// temporary folder.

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
    bool tables = false;   // the data folder's tables, created empty
    bool home = false;     // HOME pointed at the temporary folder
    bool flatTemp = false; // temporary files in the program folder, not in Temp
    QString logUser;       // the user the change log names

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
    // For a test that finds every work file left behind among the program folder's files.
    Layout& tempInProgramFolder() {
        flatTemp = true;
        return *this;
    }
    Layout& forUser(const QString& user) {
        logUser = user;
        return *this;
    }
};

// The folders of a program folder laid out as `layout` asks, without making any of them: what a
// child process handed the program folder of its parent's test works in.
inline store::Environment environmentIn(const QString& programFolder, const Layout& layout = {}) {
    store::Environment env;
    env.programFolder = programFolder;
    env.dataFolder = env.localDataFolder = programFolder + QStringLiteral("/Data");
    env.tempFolder = layout.flatTemp ? programFolder : programFolder + QStringLiteral("/Temp");
    env.windowsFolder = programFolder + QStringLiteral("/Win");
    env.logUser = layout.logUser;
    return env;
}

class ProgramFolder {
public:
    explicit ProgramFolder(const Layout& layout = {})
        : env(environmentIn(
              layout.subfolder.isEmpty() ? dir.path() : dir.filePath(layout.subfolder), layout)) {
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
    // A path in the program folder, where results and the program's own files go.
    QString program(const QString& name) const {
        return env.programFolder + QLatin1Char('/') + name;
    }
    // A path in the data folder.
    QString data(const QString& name) const { return env.dataFolder + QLatin1Char('/') + name; }
    // The files directly in the program folder (request and response files live there).
    QStringList looseFiles() const { return QDir(env.programFolder).entryList(QDir::Files); }

    QTemporaryDir dir;
    store::Environment env;
};

} // namespace testkit
