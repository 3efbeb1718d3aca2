/*
 * Picks, copies and prepares the files that go into a save. Copying lists the source folder, drops
 * the engine's work files, checks sizes and free space, and then copies tables through the
 * engine's committed-state copy and other files as plain bytes. Once the tables are staged, a
 * separate step clears their index flag and deletes the index files, so it must be run on the
 * copies and not on the folder in use. Failures of the copying come back as text, with an empty
 * text for success.
 */
#include "safety/folderfiles.h"
#include "sql/enginepath.h"

#include "dbf/table.h"
#include "dbf/tablecopy.h"
#include "sql/tableerrortext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace safety {

namespace {

// The list is a snapshot, so callers can delete files while they walk through it. Hidden and
// system files are included, which a plain QDir listing would leave out.
QFileInfoList folderEntries(const QString& folder) {
    return QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
}

bool hasSuffix(const QString& name, QLatin1String suffix) {
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

bool IsEngineWorkFile(const QString& fileName) {
    // The table layer is asked first because it knows its own work file names; the suffixes are
    // tested after it, so either match is enough.
    if (dbf::isTableWorkFile(store::EnginePath(fileName)))
        return true;
    for (const QLatin1String suffix :
         {QLatin1String(".jnl"), QLatin1String(".bak"), QLatin1String(".lck")})
        if (hasSuffix(fileName, suffix))
            return true;
    return false;
}

QStringList ListFolderFiles(const QString& folder) {
    QFileInfoList entries = folderEntries(folder);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        // Names differing only in letter case, possible on some file systems, are ordered by their
        // exact text, so the order does not depend on how the folder was read.
        const int folded = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
    });
    QStringList files;
    // Links to folders and broken links fail isFile, and empty files fail the size test.
    for (const QFileInfo& info : entries)
        if (info.isFile() && info.size() > 0)
            files.append(info.absoluteFilePath());
    return files;
}

QString CopyFolderFiles(const QString& source, const QString& staging,
                        std::chrono::milliseconds patience) {
    QStringList files = ListFolderFiles(source);
    files.removeIf(
        [](const QString& file) { return IsEngineWorkFile(QFileInfo(file).fileName()); });
    if (files.isEmpty())
        return QStringLiteral("%1 holds no file to save").arg(source);
    // Sizes first: a file no save can hold, or more bytes than the staging folder has free, is
    // refused before the first byte is copied.
    qint64 total = 0;
    for (const QString& file : files) {
        const qint64 size = QFileInfo(file).size();
        // A file of exactly 2,147,483,647 bytes still passes; one byte more is refused.
        if (size > MaxSavedFileSize)
            return QStringLiteral("Fisierul %1 are %2 MB, mai mult decat poate tine o salvare "
                                  "(2048 MB); nu am copiat nimic")
                .arg(file)
                .arg(size >> 20);
        total += size;
    }
    // If the storage cannot be queried the check is skipped, and a full disk then shows up as a
    // failed copy.
    if (const QStorageInfo storage(staging);
        storage.isValid() && storage.isReady() && total > storage.bytesAvailable())
        return QStringLiteral("Discul este plin: datele au %1 MB, in %2 sunt liberi doar %3 MB; "
                              "nu am copiat nimic")
            .arg((total + (qint64{1} << 20) - 1) >> 20)
            .arg(staging)
            .arg(storage.bytesAvailable() >> 20);
    // A failure stops the loop and leaves the files copied so far in staging; clearing them away
    // is the caller's task.
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        const QString target = staging + QLatin1Char('/') + name;
        const QFileInfo existing(target);
        if ((existing.exists() || existing.isSymLink()) && !QFile::remove(target))
            return QStringLiteral("cannot replace %1").arg(target);
        // A table may be written to while it is copied, so it goes through the engine's copy,
        // which waits for its writers up to the given patience.
        if (hasSuffix(name, QLatin1String(".dbf"))) {
            try {
                dbf::copyCommittedTable(store::EnginePath(file), store::EnginePath(target),
                                        patience);
            } catch (const dbf::DbError& error) {
                return store::TableErrorText(error);
            }
        } else if (QFile from(file); !from.copy(target)) {
            return QStringLiteral("cannot copy %1: %2").arg(file, from.errorString());
        }
    }
    return {};
}

void DetachProductionIndex(const QString& tablePath) {
    // When the flag could not be cleared the index file stays, so that the header does not point
    // to an index that is gone.
    if (!dbf::Table::clearProductionIndexFlag(store::EnginePath(tablePath)))
        return;
    const QFileInfo table(tablePath);
    // Assumes an extension of three letters and its dot: CLIENTI.DBF gives CLIENTI.mdx. The folder
    // is searched instead of deleting that name directly, because the file may be called
    // CLIENTI.MDX on a file system that tells letter case apart.
    const QString indexName = table.fileName().chopped(4) + QStringLiteral(".mdx");
    for (const QFileInfo& info : folderEntries(table.absolutePath()))
        if (info.fileName().compare(indexName, Qt::CaseInsensitive) == 0)
            QFile::remove(info.absoluteFilePath());
}

void DetachStagedTables(const QString& stagingFolder) {
    for (const QFileInfo& info : folderEntries(stagingFolder))
        if (hasSuffix(info.fileName(), QLatin1String(".dbf")))
            DetachProductionIndex(info.absoluteFilePath());
    // The second pass lists the folder afresh and removes index files that no table claimed, such
    // as one whose table is not there or could not be opened.
    for (const QFileInfo& info : folderEntries(stagingFolder))
        if (hasSuffix(info.fileName(), QLatin1String(".mdx")))
            QFile::remove(info.absoluteFilePath());
}

} // namespace safety
