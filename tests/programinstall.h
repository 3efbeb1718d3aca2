#pragma once
// An installation for tests that drive the wired program windows: program, data, temp and
// Windows folders in a temporary folder, the data folder's tables created empty, and HOME pointed
// inside it (the first-run backup folder is made under the home folder). It opens no window.

#include "sql/database.h"
#include "store/environment.h"
#include "store/tables.h"

#include <QDir>
#include <QTemporaryDir>

namespace testkit {

struct ProgramInstall {
    QTemporaryDir root;
    store::Environment env;

    explicit ProgramInstall(const QString& logUser = {}) {
        env.programFolder = root.path();
        env.dataFolder = env.localDataFolder = root.filePath(QStringLiteral("Data"));
        env.tempFolder = root.filePath(QStringLiteral("Temp"));
        env.windowsFolder = root.filePath(QStringLiteral("Win"));
        env.logUser = logUser;
        for (const QString& f : {env.dataFolder, env.tempFolder, env.windowsFolder})
            QDir().mkpath(f);
        {
            store::Database db(env.dataFolder);
            store::CreateMissingTables(db);
        }
        qputenv("HOME", root.path().toLocal8Bit());
    }
};

} // namespace testkit
