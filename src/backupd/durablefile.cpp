/*
 * Syncs a file, renames it and then syncs the target's folder.
 */
#include "backupd/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace backupd {

bool syncFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

void syncFolder([[maybe_unused]] const QString& path) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

bool moveDurably(const QString& from, const QString& to) {
    // Must come before the rename, or a crash could leave the new name on incomplete bytes.
    if (!syncFile(from))
        return false;
    QFile::remove(to);
    if (!QFile::rename(from, to))
        return false;
    // The move has already succeeded here, so a failed folder sync does not change the result.
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

} // namespace backupd
