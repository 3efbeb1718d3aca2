/*
 * Brings save records and storage folder back into agreement, then empties the work folder.
 * Records without a matching file go first; what the account folders hold beyond the remaining
 * records is deleted next. Requests being received keep their files in the work folder, so this
 * has to run while no connection is served.
 */
#include "backupd/storagecheck.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace backupd {

StorageCheck checkStorage(const ServiceConfig& config, AccountStore& store) {
    StorageCheck out;
    const QString storage = config.storageFolder();
    QSet<QString> recorded;
    // A store that keeps the bytes commits them with their record: nothing to match.
    for (const StoredFile& f : store.keepsBytes() ? QList<StoredFile>() : store.allFiles()) {
        const QString path = QStringLiteral("%1/%2/%3").arg(storage).arg(f.account).arg(f.id);
        const QFileInfo info(path);
        // A record of 5000 bytes whose file has 4096 is dropped; its file, not being in
        // `recorded`, goes in the pass below.
        if (!info.isFile() || info.size() != f.size) {
            store.removeFile(f.id);
            ++out.recordsRemoved;
            continue;
        }
        // Both sides of the comparison are cleaned, since a differently spelled path would make a
        // good save look unrecorded and delete it.
        recorded.insert(QDir::cleanPath(path));
    }
    const QDir root(storage);
    const QStringList accounts =
        store.keepsBytes() ? QStringList() : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& account : accounts) {
        QDir folder(root.filePath(account));
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot)) {
            if (recorded.contains(QDir::cleanPath(entry.filePath())))
                continue;
            const bool removed = entry.isDir() ? QDir(entry.filePath()).removeRecursively()
                                               : QFile::remove(entry.filePath());
            // Entries that could not be deleted are not counted.
            out.filesRemoved += removed ? 1 : 0;
        }
    }
    QDir work(config.workFolder());
    for (const QFileInfo& entry : work.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot)) {
        const bool removed = entry.isDir() ? QDir(entry.filePath()).removeRecursively()
                                           : QFile::remove(entry.filePath());
        out.workEntriesRemoved += removed ? 1 : 0;
    }
    return out;
}

} // namespace backupd
