/*
 * Gives out work names and folders, and writes, moves and deletes files without disturbing
 * documents open elsewhere. The deletions of single files and of folder trees look for LibreOffice
 * lock files first, and the name makers build on them: a candidate that cannot be freed is passed
 * over for the next number. Writers remove a half-written target before reporting failure.
 */
#include "store/files.h"

#include "store/fileerror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace store {

using namespace Qt::Literals::StringLiterals;

namespace {

QString lockFileOf(const QFileInfo& file) {
    return file.absolutePath() + u"/.~lock."_s + file.fileName() + u'#';
}

// True when some file below `folder` has a LibreOffice lock file beside it.
bool holdsFileInUse(const QString& folder) {
    // Hidden is needed because the lock names begin with a dot, which hides them on Linux.
    QDirIterator it(folder, {u".~lock.*#"_s}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo lock(it.next());
        // ".~lock.a.ods#" loses its first 7 characters and the last one, leaving "a.ods"; a lock
        // whose document is gone does not count.
        const QString locked = lock.fileName().mid(7).chopped(1); // between ".~lock." and "#"
        if (QFileInfo::exists(lock.absolutePath() + u'/' + locked))
            return true;
    }
    return false;
}

} // namespace

bool IsFileInUse(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && QFileInfo::exists(lockFileOf(info));
}

bool DeleteFileIfFree(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links, so a link with a missing target needs the second test to be deleted
    // too.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (IsFileInUse(path))
        return false;
    QFile::remove(path);
    return !QFileInfo::exists(path);
}

QString MakeTempFileName(const Environment& env, const QString& base, const QString& extension) {
    for (int n = 0; n <= 999; ++n) {
        const QString candidate = env.programFolder + u'/' + base + QString::number(n) + extension;
        // Leftovers from earlier runs are deleted here, so a low number is reused. The name is
        // only free, not reserved: no file is created.
        if (DeleteFileIfFree(candidate))
            return candidate;
    }
    return {};
}

QString MakeTempFolder(const Environment& env, const QString& base) {
    for (int n = 0; n <= 99; ++n) {
        const QString candidate = env.tempFolder + u'/' + base + QString::number(n);
        if (QFileInfo::exists(candidate) && !DeleteFolderTree(candidate))
            continue;
        if (QDir().mkpath(candidate) && QFileInfo(candidate).isDir())
            return candidate;
        // A folder that cannot be created ends the search; only one that cannot be deleted moves
        // it on to the next number.
        return {};
    }
    return {};
}

bool ExtractResourceToFile(const QString& resourcePath, const QString& target) {
    if (!DeleteFileIfFree(target))
        return false;
    QFile resource(resourcePath);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = resource.readAll();
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Written bytes may still sit in the buffer, so flush() is what reveals a full disk before
    // success is reported.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        out.close();
        out.remove();
        return false;
    }
    return true;
}

bool MoveFileByCopy(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        // A file of 150000 bytes arrives as 65536, 65536 and 18928 bytes, then 0 ends the loop.
        const qint64 got = in.read(block.data(), block.size());
        if (got < 0 || (got > 0 && out.write(block.constData(), got) != got)) {
            // The reason is taken from the side that failed. The source is still whole at this
            // point, as it is removed only after the target has been flushed.
            const QString why = got < 0 ? in.errorString() : out.errorString();
            out.close();
            out.remove();
            throw FileError(u"Eroare la mutarea fisierului "_s + QDir::toNativeSeparators(source) +
                            u": "_s + why);
        }
        if (got == 0)
            break;
    }
    if (!out.flush()) {
        out.close();
        out.remove();
        throw FileError(u"Eroare la scrierea fisierului "_s + QDir::toNativeSeparators(target));
    }
    out.close();
    in.close();
    in.remove();
    return true;
}

bool DeleteFolderTree(const QString& folder) {
    // QDir("") is the current folder: an empty or relative path must never reach removal.
    if (folder.trimmed().isEmpty() || QDir::isRelativePath(folder) || QDir(folder).isRoot())
        return false;
    const QFileInfo info(folder);
    if (!info.exists())
        return true;
    // The whole tree is searched before anything is removed, so one document in use spares all the
    // rest.
    if (!info.isDir() || holdsFileInUse(folder))
        return false;
    return QDir(folder).removeRecursively();
}

bool ClearFolderFiles(const QString& folder) {
    bool all = true;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& info : entries)
        if (!info.isDir() || info.isSymLink())
            all = QFile::remove(info.absoluteFilePath()) && all;
    return all;
}

} // namespace store
