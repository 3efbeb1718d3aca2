/*
 * Runs a save or a restore from the user's click to the last message, asking everything through
 * m_ui. A save passes through the data folder, a staging copy, a packed temporary file and the
 * chosen file, in that order, so detaching and packing work on copies and the chosen file comes
 * last. A restore is handed whole to m_backup, and its success is kept in m_restored. Both ask
 * their questions before closeRequested(), so a user who backs out still has the window.
 */
#include "safety/backupwindowcontroller.h"

#include "safety/folderfiles.h"
#include "safety/replacefile.h"
#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace safety {

namespace {

const QString CarriageReturn = QStringLiteral("\r");

// The folder as written, without a trailing separator, made absolute.
QString plainFolder(const QString& folder) {
    // Works on the text alone: "C:/date/" and "C:/date/x/.." both become "C:/date". Links are not
    // resolved here, which is why isDataFolder() also compares canonical paths.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

BackupWindowController::BackupWindowController(const store::Environment& env,
                                               platform::Interaction& ui, QObject* parent)
    : QObject(parent)
    , m_env(env)
    , m_ui(ui)
    , m_backup(env, ui) {}

QString BackupWindowController::completedName(const QString& chosen) {
    // An empty name is passed on unchanged so that SaveDate() can still recognise a cancelled
    // picker. A name with some other extension keeps it: "date.old" is not completed.
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + QLatin1String(store::SaveFileExtension);
}

// The written paths are compared first, which works even for a folder that does not exist; the
// canonical paths then catch a link that leads to a data folder.
bool BackupWindowController::isDataFolder(const QString& folder) const {
    const QString chosen = plainFolder(folder);
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    for (const QString& data : {m_env.dataFolder, m_env.localDataFolder}) {
        if (data.isEmpty())
            continue;
        if (chosen.compare(plainFolder(data), Qt::CaseInsensitive) == 0)
            return true;
        const QString dataCanonical = QFileInfo(data).canonicalFilePath();
        // canonicalFilePath() is empty for a missing folder, so without the first test two missing
        // folders would count as the same one.
        if (!canonical.isEmpty() && canonical == dataCanonical)
            return true;
    }
    return false;
}

void BackupWindowController::SaveDate() {
    const QString chosen = completedName(
        m_ui.saveFileName(saveDialogTitle(), QString(), saveDialogFilter(), QString()));
    if (chosen.isEmpty())
        return;
    // CopyFolderFiles() takes the non-empty files of the data folder, so a save file placed there
    // would be packed into the next save.
    if (isDataFolder(QFileInfo(chosen).absolutePath())) {
        m_ui.message(QStringLiteral("Salvare date"),
                     CarriageReturn + QStringLiteral("Nu puteti salva aici!"), platform::Button::Ok,
                     platform::MessageKind::Error);
        return;
    }
    if (QFileInfo::exists(chosen) &&
        !platform::askYesNo(m_ui, QStringLiteral("Atentionare"),
                            CarriageReturn + QStringLiteral("Vreti sa inlocuiti salvarea ") +
                                chosen + QStringLiteral("?"),
                            platform::MessageKind::Warning))
        return;

    // m_backup, m_ui and m_env are still used after this signal, so a slot must not destroy the
    // controller while handling it.
    Q_EMIT closeRequested();
    const QString staging = m_backup.CopyToStaging(m_env.dataFolder);
    if (staging.isEmpty()) {
        m_ui.message(QStringLiteral("Salvare"),
                     CarriageReturn + QStringLiteral("Nu pot scrie pe harddisk!!"),
                     platform::Button::Ok, platform::MessageKind::Error);
        return;
    }
    DetachStagedTables(staging);
    // Stays false on each path that throws SaveFileError, and so decides after the cleanup whether
    // success is announced.
    bool written = false;
    const QString temporary =
        store::MakeTempFileName(m_env, QStringLiteral("SaveTmp"), QStringLiteral(".tmp"));
    try {
        // This text does not reach the user: the handler below shows its own message naming the
        // chosen file.
        if (temporary.isEmpty())
            throw SaveFileError("no free name for the temporary save file in " +
                                m_env.programFolder.toStdString());
        PackSaveFile(staging, temporary, {&m_ui, QStringLiteral("Salvez datele...")});
        // The old save is replaced only by a complete new one.
        written = QFileInfo::exists(temporary) && replaceFileByCopy(temporary, chosen);
        if (!written)
            throw SaveFileError("cannot write " + chosen.toStdString());
    } catch (const SaveFileError&) {
        // Said in the program's words, with the file the user chose.
        m_backup.reportError(CarriageReturn + QStringLiteral("Nu pot scrie salvarea in\n") +
                             QDir::toNativeSeparators(chosen));
    }
    if (!temporary.isEmpty())
        QFile::remove(temporary);
    // Reached after success and after a caught failure alike, before the early return, so neither
    // leaves the staging folder to the next save.
    store::DeleteFolderTree(staging);
    if (!written)
        return;
    m_ui.message(QStringLiteral("Informatie"),
                 CarriageReturn + QStringLiteral("Salvare incheiata cu succes !"),
                 platform::Button::Ok, platform::MessageKind::Information);
    if (platform::askYesNo(m_ui, QStringLiteral("Copie la Distanta"),
                           CarriageReturn +
                               QStringLiteral("Doriti sa transmiteti salvarea si pe Server?")))
        Q_EMIT remoteBackupRequested(chosen);
}

void BackupWindowController::LoadDate() {
    // Checked here as well as by the window, so a call that does not come from the button cannot
    // start a restore inside a save file.
    if (!loadEnabled())
        return;
    const QString question =
        QStringLiteral("Prin preluarea datelor dintr-o salvare anterioara,") + CarriageReturn +
        QStringLiteral("se sterg datele curente si sunt inlocuite cu cele din salvare!") +
        CarriageReturn + QStringLiteral("Continuam operatiunea?");
    if (!platform::askYesNo(m_ui, QStringLiteral("Incarcare date"), question,
                            platform::MessageKind::Warning))
        return;
    const QString chosen = m_ui.openFileName(openDialogTitle(), QString(), openDialogFilter());
    if (chosen.isEmpty())
        return;
    Q_EMIT closeRequested();
    // Only ever set here, so a later refused restore does not hide an earlier one that succeeded;
    // shown() clears it.
    if (m_backup.RestoreFromSaveFile(chosen))
        m_restored = true;
}

} // namespace safety
