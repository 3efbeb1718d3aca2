/*
 * Chooses the folders the program writes to, by trying the executable's folder first and falling
 * back to one below the user's data location.
 */
#include "platform/folders.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform {

using namespace Qt::Literals::StringLiterals;

namespace {
QString cleaned(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}
} // namespace

bool IsWritableFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return false;
    // The X's are replaced to make a unique name, so simultaneous probes do not collide, and the
    // file is removed when probe goes out of scope.
    QTemporaryFile probe(folder + u"/.terragest-probe-XXXXXX"_s);
    return probe.open();
}

QString ProgramFolderFor(const QString& executableFolder) {
    if (IsWritableFolder(executableFolder))
        return cleaned(executableFolder);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = cleaned(data + u"/Terragest"_s);
    QDir().mkpath(folder);
    return folder;
}

QString MachineSettingsFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = cleaned(config + u"/Terragest"_s);
    QDir().mkpath(folder);
    return folder;
}

} // namespace platform
