#include "safety/folderfiles.h"

#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace safety {

namespace {

QFileInfoList folderEntries(const QString& folder) {
    return QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
}

bool hasSuffix(const QString& name, QLatin1String suffix) {
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

QStringList ListFolderFiles(const QString& folder) {
    QFileInfoList entries = folderEntries(folder);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int folded = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
    });
    QStringList files;
    for (const QFileInfo& info : entries)
        if (info.isFile() && info.size() > 0)
            files.append(info.absoluteFilePath());
    return files;
}

bool CopyFolderFiles(const QString& source, const QString& staging) {
    const QStringList files = ListFolderFiles(source);
    for (const QString& file : files) {
        const QString target = staging + QLatin1Char('/') + QFileInfo(file).fileName();
        const QFileInfo existing(target);
        if ((existing.exists() || existing.isSymLink()) && !QFile::remove(target))
            return false;
        if (!QFile::copy(file, target))
            return false;
    }
    return !files.isEmpty();
}

bool ClearFolderFiles(const QString& folder) {
    bool all = true;
    for (const QFileInfo& info : folderEntries(folder))
        if (!info.isDir() || info.isSymLink())
            all = QFile::remove(info.absoluteFilePath()) && all;
    return all;
}

void DetachProductionIndex(const QString& tablePath) {
    if (!dbf::Table::clearProductionIndexFlag(QFile::encodeName(tablePath).toStdString()))
        return;
    const QFileInfo table(tablePath);
    const QString indexName = table.fileName().chopped(4) + QStringLiteral(".mdx");
    for (const QFileInfo& info : folderEntries(table.absolutePath()))
        if (info.fileName().compare(indexName, Qt::CaseInsensitive) == 0)
            QFile::remove(info.absoluteFilePath());
}

void DetachStagedTables(const QString& stagingFolder) {
    for (const QFileInfo& info : folderEntries(stagingFolder))
        if (hasSuffix(info.fileName(), QLatin1String(".dbf")))
            DetachProductionIndex(info.absoluteFilePath());
    for (const QFileInfo& info : folderEntries(stagingFolder))
        if (hasSuffix(info.fileName(), QLatin1String(".mdx")))
            QFile::remove(info.absoluteFilePath());
}

} // namespace safety
