/*
 * Packs a data folder into one save file, unpacks such a file and lists its entries, leaving the
 * file format to the safety functions. Saving never packs the data folder itself: it copies the
 * files to a temporary folder, detaches the tables there and packs that copy, so those three steps
 * must keep their order. Each command checks its word count first and returns what usage or fail
 * gives back, which ties the message to its exit code.
 */
#include "admin/savecommands.h"

#include "admin/language.h"

#include "safety/folderfiles.h"
#include "safety/savefile.h"
#include "store/files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace admin {

namespace {

std::ostream& operator<<(std::ostream& stream, const QString& text) {
    return stream << text.toStdString();
}

int fail(std::ostream& err, const QString& text) {
    err << "terragest-admin: " << text << '\n';
    return 1;
}

int usage(std::ostream& err, const char* text) {
    err << usageWord() << "terragest-admin " << text << '\n';
    return 2;
}

} // namespace

int saveCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2)
        return usage(err, "save FOLDER FILE");
    const QString folder = arguments[0];
    const QString file = arguments[1];
    if (!QFileInfo(folder).isDir())
        return fail(err, sayText("%1 is not a folder", "%1 nu este un dosar").arg(folder));
    // Removed with its contents when it goes out of scope, on the failing returns as well as after
    // a good save.
    QTemporaryDir staging;
    if (!staging.isValid())
        return fail(err,
                    sayText("cannot make a staging folder: %1", "nu pot crea un dosar de lucru: %1")
                        .arg(staging.errorString()));
    if (const QString problem = safety::CopyFolderFiles(folder, staging.path()); !problem.isEmpty())
        return fail(err, problem);
    safety::DetachStagedTables(staging.path());
    int entries = 0;
    try {
        entries = safety::PackSaveFile(staging.path(), file, {}, 0);
    } catch (const safety::SaveFileError& error) {
        return fail(err, QString::fromStdString(error.what()));
    }
    out << file << ": " << entries << " files\n";
    return 0;
}

int restoreCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2)
        return usage(err, "restore FILE FOLDER");
    const QString file = arguments[0];
    const QString folder = arguments[1];
    const QFileInfo info(folder);
    // Hidden and system entries count as content: the cleanup after a failed unpack deletes what
    // it finds, so nothing of the user's may be there beforehand.
    if (info.exists() &&
        (!info.isDir() || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                QDir::Hidden | QDir::System)))
        return fail(
            err,
            sayText("%1 must be an empty folder", "%1 trebuie sa fie un dosar gol").arg(folder));
    // Must be settled before mkpath creates the folder: it decides whether a failed unpack removes
    // the folder itself or just clears one that already existed.
    const bool made = !info.exists();
    if (made && !QDir().mkpath(folder))
        return fail(err, sayText("cannot create %1", "nu pot crea dosarul %1").arg(folder));
    const auto result = safety::UnpackSaveFile(file, folder);
    if (result.failed) {
        // The folder was empty: whatever is in it now came from this save file.
        if (made)
            QDir(folder).removeRecursively();
        else
            store::ClearFolderFiles(folder);
        return fail(err, sayText("%1: %2; nothing restored", "%1: %2; nu s-a restaurat nimic")
                             .arg(file, result.problem));
    }
    out << result.entries.size() << " files restored into " << folder << '\n';
    return 0;
}

int listCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1)
        return usage(err, "list FILE");
    const auto result = safety::ListSaveFile(arguments[0]);
    qint64 total = 0;
    // Printed before result.failed is looked at, so a damaged file still shows the entries
    // returned for it, followed by the error instead of the total.
    for (const auto& entry : result.entries) {
        out << QStringLiteral("%1  %2").arg(entry.size, 10).arg(entry.name) << '\n';
        total += entry.size;
    }
    if (result.failed)
        return fail(err, QStringLiteral("%1: %2").arg(arguments[0], result.problem));
    out << QStringLiteral("%1  %2 files").arg(total, 10).arg(result.entries.size()) << '\n';
    return 0;
}

} // namespace admin
