/*
 * Points the environment at subfolders of the temporary directory and creates them before the
 * generator runs, since it fills the data folder.
 */
#include "benchcommon/datafolder.h"

#include <QDir>

namespace bench {

using namespace Qt::Literals::StringLiterals;

DataFolder::DataFolder(const datagen::Options& options) {
    env.dataFolder = env.localDataFolder = dir.filePath(u"Data"_s);
    env.programFolder = dir.path();
    env.windowsFolder = dir.filePath(u"Win"_s);
    QDir().mkpath(env.dataFolder);
    QDir().mkpath(env.windowsFolder);
    counts = datagen::generate(env.dataFolder, options);
}

} // namespace bench
