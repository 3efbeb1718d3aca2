#include "admin/savecommands.h"

#include "safety/folderfiles.h"
#include "safety/savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace admin {

namespace {

void printLine(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

int fail(const QString& text) {
    printLine(stderr, QStringLiteral("terragest-admin: ") + text);
    return 1;
}

int usage(const char* text) {
    std::fprintf(stderr, "usage: terragest-admin %s\n", text);
    return 2;
}

} // namespace

int saveCommand(const QStringList& arguments) {
    if (arguments.size() != 2)
        return usage("save FOLDER FILE");
    const QString folder = arguments[0];
    const QString file = arguments[1];
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(folder));
    QTemporaryDir staging;
    if (!staging.isValid())
        return fail(QStringLiteral("cannot make a staging folder: %1").arg(staging.errorString()));
    if (!safety::CopyFolderFiles(folder, staging.path()))
        return fail(QStringLiteral("%1 holds no file to save, or one cannot be read").arg(folder));
    safety::DetachStagedTables(staging.path());
    try {
        safety::PackSaveFile(staging.path(), file, {}, 0);
    } catch (const safety::SaveFileError& error) {
        return fail(QString::fromStdString(error.what()));
    }
    const auto listed = safety::ListSaveFile(file);
    if (listed.failed)
        return fail(listed.problem);
    printLine(stdout, QStringLiteral("%1: %2 files").arg(file).arg(listed.entries.size()));
    return 0;
}

int restoreCommand(const QStringList& arguments) {
    if (arguments.size() != 2)
        return usage("restore FILE FOLDER");
    const QString file = arguments[0];
    const QString folder = arguments[1];
    const QFileInfo info(folder);
    if (info.exists() &&
        (!info.isDir() || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                QDir::Hidden | QDir::System)))
        return fail(QStringLiteral("%1 must be an empty folder").arg(folder));
    const bool made = !info.exists();
    if (made && !QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create %1").arg(folder));
    const auto result = safety::UnpackSaveFile(file, folder);
    if (result.failed) {
        // The folder was empty: whatever is in it now came from this save file.
        if (made)
            QDir(folder).removeRecursively();
        else
            safety::ClearFolderFiles(folder);
        return fail(QStringLiteral("%1: %2; nothing restored").arg(file, result.problem));
    }
    printLine(stdout,
              QStringLiteral("%1 files restored into %2").arg(result.entries.size()).arg(folder));
    return 0;
}

int listCommand(const QStringList& arguments) {
    if (arguments.size() != 1)
        return usage("list FILE");
    const auto result = safety::ListSaveFile(arguments[0]);
    qint64 total = 0;
    for (const auto& entry : result.entries) {
        printLine(stdout, QStringLiteral("%1\t%2").arg(entry.size, 10).arg(entry.name));
        total += entry.size;
    }
    if (result.failed)
        return fail(QStringLiteral("%1: %2").arg(arguments[0], result.problem));
    printLine(stdout, QStringLiteral("%1\t%2 files").arg(total, 10).arg(result.entries.size()));
    return 0;
}

} // namespace admin
