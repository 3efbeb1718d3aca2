#include "platform/folders.h"

#include <QDir>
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
} // namespace

bool IsWritableFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return false;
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

#ifdef _WIN32
namespace {
QString windowsFolder() {
    wchar_t buffer[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? cleaned(QString::fromWCharArray(buffer, int(n))) : QString();
}

QString roamingAppData() {
    PWSTR path = nullptr;
    QString result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)))
        result = cleaned(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    return result;
}
} // namespace

QString MachineSettingsFolder() {
    if (const QString windows = windowsFolder(); !windows.isEmpty() && IsWritableFolder(windows))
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
    const QString folder = cleaned(config + u"/Terragest"_s);
    QDir().mkpath(folder);
    return folder;
}

QStringList DefaultBackupRoots() {
    return {QDir::homePath()};
}
#endif

} // namespace platform
