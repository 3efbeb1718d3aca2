#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

using namespace Qt::Literals::StringLiterals;

namespace {
QString cleaned(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// The per-machine folder an installer named, or empty.
QString sharedFolderOf(const QString& executableFolder) {
    QFile file(executableFolder + u'/' + QLatin1String(SharedFolderFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString folder = QString::fromUtf8(file.readLine()).trimmed();
    return QDir::isAbsolutePath(folder) ? cleaned(folder) : QString();
}

QString madeFolder(const QString& folder) {
    QDir().mkpath(folder);
    return folder;
}
} // namespace

Layout LayoutOf(const QString& executableFolder) {
    if (QFileInfo(executableFolder + u'/' + QLatin1String(PortableMarker)).isFile())
        return Layout::Portable;
    if (!sharedFolderOf(executableFolder).isEmpty())
        return Layout::Shared;
    return Layout::PerUser;
}

QString ProgramFolderFor(const QString& executableFolder) {
    switch (LayoutOf(executableFolder)) {
    case Layout::Portable:
        return cleaned(executableFolder);
    case Layout::Shared:
        return madeFolder(sharedFolderOf(executableFolder));
    case Layout::PerUser:
        break;
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return madeFolder(cleaned(data + u"/Terragest"_s));
}

QString MachineSettingsFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return madeFolder(cleaned(config + u"/Terragest"_s));
}

} // namespace platform
