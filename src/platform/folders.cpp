/*
 * Decides where the program keeps its data, its machine settings and its backups. Marker files
 * beside the executable select the layout: portable, shared, or per user when neither applies.
 * Nothing is cached, so the markers are read anew on each call. The settings folder and the backup
 * roots do not depend on the layout, only on the platform.
 */
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#endif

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
    // Only the first line counts. A relative path is treated like a missing file, because it would
    // depend on the working directory.
    const QString folder = QString::fromUtf8(file.readLine()).trimmed();
    return QDir::isAbsolutePath(folder) ? cleaned(folder) : QString();
}

QString madeFolder(const QString& folder) {
    QDir().mkpath(folder);
    return folder;
}
} // namespace

Layout LayoutOf(const QString& executableFolder) {
    // Tested first, so the portable marker wins when both files are present. It must be a regular
    // file; a folder of that name does not count.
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
        // LayoutOf has just found this folder non-empty, so the path is usable here; it is created
        // if absent.
        return madeFolder(sharedFolderOf(executableFolder));
    case Layout::PerUser:
        break;
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return madeFolder(cleaned(data + u"/Terragest"_s));
}

#ifdef _WIN32
namespace {
bool isWritableFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return false;
    // Actually creating a file is the reliable test, since Windows permissions are not fully
    // reflected in file attributes. The probe is deleted when it goes out of scope.
    QTemporaryFile probe(folder + u"/.terragest-probe-XXXXXX"_s);
    return probe.open();
}

QString windowsFolder() {
    wchar_t buffer[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    // Zero means failure, and a value of MAX_PATH or more means the buffer was too small and holds
    // no usable path.
    return n > 0 && n < MAX_PATH ? cleaned(QString::fromWCharArray(buffer, int(n))) : QString();
}

QString roamingAppData() {
    PWSTR path = nullptr;
    QString result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)))
        result = cleaned(QString::fromWCharArray(path));
    // The buffer has to be released whether or not the call succeeded; a null pointer is accepted.
    CoTaskMemFree(path);
    return result;
}
} // namespace

QString MachineSettingsFolder() {
    // The Windows folder is shared by all users of the machine, but ordinary accounts usually
    // cannot write there; they get the roaming folder instead.
    if (const QString windows = windowsFolder(); !windows.isEmpty() && isWritableFolder(windows))
        return windows;
    const QString folder = roamingAppData() + u"/Terragest"_s;
    QDir().mkpath(folder);
    return folder;
}

QStringList DefaultBackupRoots() {
    return {u"D:/"_s, u"E:/"_s, u"F:/"_s, u"G:/"_s};
}
#else
QString MachineSettingsFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return madeFolder(cleaned(config + u"/Terragest"_s));
}

QStringList DefaultBackupRoots() {
    return {QDir::homePath()};
}
#endif

} // namespace platform
