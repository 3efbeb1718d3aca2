/*
 * Makes the save at closing in two stages: the data folder is packed into a temporary file, which
 * is then copied over the destination. The destination is the save file being worked in if there
 * is one, otherwise a fresh numbered name in the backup folder. The outcome travels in a Result,
 * from which the closing sequence decides whether to call the sending hook before it removes the
 * work folder.
 */
#include "safety/automaticsave.h"

#include "safety/backup.h"
#include "safety/replacefile.h"
#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace safety {

QString AutomaticSave::destinationIn(const QString& backupFolder, const QDate& day) {
    if (!QDir().mkpath(backupFolder))
        return {};
    const QString stem = backupFolder + QLatin1Char('/') +
                         day.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('_');
    for (int n = 0;; ++n) {
        const QString candidate =
            stem + QString::number(n) + QLatin1String(store::SaveFileExtension);
        const QFileInfo info(candidate);
        // exists() follows links and is false for a link whose target is gone, so the link test
        // keeps such a name from being taken as free.
        if (!info.exists() && !info.isSymLink())
            return candidate;
    }
}

AutomaticSave::Result AutomaticSave::run(const QString& backupFolder, const QDate& day) {
    // The destination is filled in before anything is packed, so a Result can name a file although
    // saved is false; callers must test saved first.
    Result result;
    const QString folder = backupFolder.trimmed();
    const bool switchedOff = folder.isEmpty() || folder == QLatin1String("-");
    if (!m_env.saveFile.isEmpty())
        result.destination = m_env.saveFile;
    else if (!switchedOff)
        result.destination = destinationIn(folder, day);
    const QString temporary =
        store::MakeTempFileName(m_env, QStringLiteral("TmpSv"), QStringLiteral(".sav"));
    if (!result.destination.isEmpty() && !temporary.isEmpty()) {
        Backup backup(m_env, m_ui);
        backup.setCompressionThreads(m_threads);
        backup.setLockPatience(m_lockPatience);
        // The destination is touched only after packing succeeded, so a failed packing leaves the
        // previous save file as it was. The temporary file goes in either case.
        result.saved =
            backup.SaveDataToFile(temporary) && replaceFileByCopy(temporary, result.destination);
        QFile::remove(temporary);
    }
    if (!result.saved) {
        m_ui.message(QStringLiteral("Salvare automata"), QStringLiteral("\nEroare la salvare!"),
                     platform::Button::Ok, platform::MessageKind::Error);
        return result;
    }
    result.sendToServer =
        platform::askYesNo(m_ui, QStringLiteral("Copie la Distanta"),
                           QStringLiteral("\nDoriti sa transmiteti salvarea si pe Server?"));
    return result;
}

void AutomaticSave::runAndSend(const QString& backupFolder,
                               const std::function<void(const QString&)>& sendToServer) {
    const Result saved = run(backupFolder);
    // The hook may be empty. It is called before the work folder is removed, so it can still use
    // the files in there.
    if (saved.saved && saved.sendToServer && sendToServer)
        sendToServer(saved.destination);
    removeSaveWorkFolder();
}

bool AutomaticSave::removeSaveWorkFolder() const {
    if (m_env.saveFile.isEmpty())
        return false;
    return store::DeleteFolderTree(m_env.programFolder);
}

} // namespace safety
