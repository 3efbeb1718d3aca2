/*
 * Moves the data folder into a save file and back, with a staging folder between the two in both
 * directions. Saving copies the tables to staging, strips their index files there, and packs the
 * copy, so the live tables are not altered. Restoring unpacks to staging, checks refusals,
 * failures and room, and only then sets the current files aside and copies the new ones in.
 * Opening a save file unpacks straight into the given folder under the same bounds. Each path that
 * made a staging folder deletes it before returning its normal result or its reported failure.
 */
#include "safety/backup.h"

#include "safety/folderfiles.h"
#include "safety/replacefile.h"
#include "store/files.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace safety {

namespace {

const QString CarriageReturn = QStringLiteral("\r");

// Keeps the progress window up for one step, also when the step throws.
class ShownProgress {
public:
    ShownProgress(platform::Interaction& ui, const QString& caption)
        : m_ui(ui) {
        m_ui.showProgress(caption, 0);
        // Lets the window appear before the step starts, since the step may keep this thread busy.
        m_ui.processEvents();
    }
    ~ShownProgress() { m_ui.hideProgress(); }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

private:
    platform::Interaction& m_ui;
};

// Bytes as whole MB for the messages: what is needed rounded up, what is free rounded down.
qint64 megabytesUp(qint64 bytes) {
    // Adding one byte less than a MB before the shift rounds up: 1,048,577 bytes give 2. With need
    // rounded up and free space rounded down, a shortage of a few bytes still shows a larger need
    // than what is free.
    return (bytes + (qint64{1} << 20) - 1) >> 20;
}

// QFile::copy does not overwrite, so the target has to go first. The link test also catches a link
// to nowhere, for which exists() is false.
bool copyReplacing(const QString& source, const QString& target) {
    const QFileInfo info(target);
    if ((info.exists() || info.isSymLink()) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target);
}

} // namespace

QString Backup::CopyToStaging(const QString& folder) {
    ShownProgress shown(m_ui, QStringLiteral("Pregatesc datele..."));
    const QString staging = store::MakeTempFolder(m_env, QStringLiteral("SaveRA"));
    if (staging.isEmpty())
        return {};
    // CopyFolderFiles returns the reason for a failure and an empty text for success. The reason
    // is dropped here; the caller sees only an empty path, and the half-filled staging folder is
    // deleted.
    if (!CopyFolderFiles(folder, staging, m_lockPatience).isEmpty()) {
        store::DeleteFolderTree(staging);
        return {};
    }
    return staging;
}

bool Backup::SaveDataToFile(const QString& target) {
    // Removing the old target first makes the existence test after packing speak of the file
    // written now and not of an earlier one.
    QFile::remove(target);
    const QString staging = CopyToStaging(m_env.dataFolder);
    if (staging.isEmpty()) {
        m_ui.message(QStringLiteral("Salvare"), QStringLiteral("Nu pot scrie pe harddisk!!"),
                     platform::Button::Ok, platform::MessageKind::Error);
        return false;
    }
    // Works on the copies in staging, so the tables in use keep their index files.
    DetachStagedTables(staging);
    bool written = false;
    try {
        PackSaveFile(staging, target, {&m_ui, QStringLiteral("Salvez datele...")}, m_threads);
        written = QFileInfo::exists(target);
    } catch (const SaveFileError& error) {
        // Staging is deleted before the message, so nothing stays on disk while the user reads it.
        store::DeleteFolderTree(staging);
        reportError(QString::fromStdString(error.what()));
        return false;
    }
    store::DeleteFolderTree(staging);
    return written;
}

UnpackBounds Backup::unpackBounds() const {
    UnpackBounds bounds;
    bool whole = false;
    const qint64 megabytes = store::Settings(m_env)
                                 .ReadMachineSetting(QLatin1String(RestoreLimitKey))
                                 .toLongLong(&whole);
    // The upper test keeps the shift to bytes from overflowing: at most 8,796,093,022,207 MB fit
    // into a signed 64-bit byte count. A value outside the range is ignored and the default limit
    // of UnpackBounds stays.
    if (whole && megabytes > 0 && megabytes <= (std::numeric_limits<qint64>::max() >> 20))
        bounds.limit = megabytes << 20;
    bounds.freeSpace = m_freeSpace;
    return bounds;
}

void Backup::reportRefusal(const QString& caption, const UnpackResult& refused,
                           const UnpackBounds& bounds) {
    // This refusal is about the content of the save and names the file found. The others are about
    // size: OverLimit quotes the limit, and what remains is reported as lack of room, with the
    // need and the free space.
    if (refused.refusal == Refusal::WorkFile) {
        m_ui.message(caption,
                     CarriageReturn +
                         QStringLiteral("Salvarea contine fisierul de lucru \"%1\" al tabelelor!\n"
                                        "Un astfel de fisier nu se aduce din alta parte: ar "
                                        "rescrie tabelele.\nNu o pot desface.")
                             .arg(refused.workFile),
                     platform::Button::Ok, platform::MessageKind::Error);
        return;
    }
    const QString text =
        refused.refusal == Refusal::OverLimit
            ? QStringLiteral("Salvarea depaseste limita de %1 MB a unei restaurari!\n"
                             "Nu o pot desface.")
                  .arg(bounds.limit >> 20)
            : QStringLiteral("Nu este loc pe disc pentru restaurare!\n"
                             "Sunt necesari %1 MB, liberi doar %2 MB.")
                  .arg(megabytesUp(refused.declared))
                  .arg(refused.available >> 20);
    m_ui.message(caption, CarriageReturn + text, platform::Button::Ok,
                 platform::MessageKind::Error);
}

void Backup::OpenSaveFileInto(const QString& saveFile, const QString& folder) {
    // Otherwise the result is not examined: whatever unpacked is worked on, as the program always
    // did.
    const UnpackBounds bounds = unpackBounds();
    const UnpackResult result = UnpackSaveFile(
        saveFile, folder, {&m_ui, QStringLiteral("Deschid baza de date...")}, bounds);
    // Nothing is returned, so the caller learns of a refusal only through the message shown to the
    // user.
    if (result.refusal != Refusal::None)
        reportRefusal(QStringLiteral("Incarcare date"), result, bounds);
}

QString Backup::backupOfDataFolder() const {
    return m_env.programFolder + QStringLiteral("/DataBAK");
}

bool Backup::RestoreFromSaveFile(const QString& saveFile) {
    const QString staging = store::MakeTempFolder(m_env, QStringLiteral("GST"));
    if (staging.isEmpty()) {
        m_ui.message(QStringLiteral("Incarcare date"),
                     CarriageReturn + QStringLiteral("Nu pot scrie pe harddisk!"),
                     platform::Button::Ok, platform::MessageKind::Error);
        return false;
    }
    const UnpackBounds bounds = unpackBounds();
    UnpackResult unpacked = UnpackSaveFile(
        saveFile, staging, {&m_ui, QStringLiteral("Desfac baza de date...")}, bounds);
    // The unpacking measured itself against the staging folder, but the data folder may be on
    // another disk. A negative answer means the space is unknown and does not refuse; otherwise
    // 300 MB declared against 200 MB free becomes NoRoom. An empty query skips the check.
    if (unpacked.refusal == Refusal::None && !unpacked.failed && bounds.freeSpace) {
        // The staging copy is there until the end, so the data folder needs room for all of it.
        unpacked.available = bounds.freeSpace(m_env.dataFolder);
        if (unpacked.available >= 0 && unpacked.declared > unpacked.available)
            unpacked.refusal = Refusal::NoRoom;
    }
    if (unpacked.refusal != Refusal::None) {
        store::DeleteFolderTree(staging);
        reportRefusal(QStringLiteral("Restaurare date"), unpacked, bounds);
        return false;
    }
    // Files of 0 bytes are not listed, so a save holding nothing else counts as empty and is
    // turned down below.
    const QStringList restored = ListFolderFiles(staging);
    // Without a folder for the previous files the data folder is not touched either.
    // It is made only once the save has proved usable: a failed restore leaves no trace.
    const QString keep = backupOfDataFolder();
    // The order of the tests matters: mkpath runs only when the unpacking succeeded and gave
    // files. isDir then confirms that the path really is a folder.
    if (unpacked.failed || restored.isEmpty() || !QDir().mkpath(keep) || !QFileInfo(keep).isDir()) {
        store::DeleteFolderTree(staging);
        m_ui.message(QStringLiteral("Restaurare date"), QStringLiteral("Restaurare esuata!"),
                     platform::Button::Ok, platform::MessageKind::Error);
        return false;
    }

    // Moves and copies go on past a file that fails: a table that cannot be moved away keeps its
    // current version unless the copy from the save replaces it.
    store::ClearFolderFiles(keep);
    for (const QString& file : ListFolderFiles(m_env.dataFolder)) {
        const QString target = keep + QLatin1Char('/') + QFileInfo(file).fileName();
        // A rename can fail where a copy works, for example across disks. The original is removed
        // only after its copy succeeded, so at no point is a file without a version on disk.
        if (!QFile::rename(file, target) && copyReplacing(file, target))
            QFile::remove(file);
        m_ui.processEvents();
    }
    // The data folder may still hold a file that could not be moved away, hence the replacing
    // copy. These paths point into staging, which must stay until the loop ends.
    for (const QString& file : restored) {
        copyReplacing(file, m_env.dataFolder + QLatin1Char('/') + QFileInfo(file).fileName());
        m_ui.processEvents();
    }
    store::DeleteFolderTree(staging);
    m_ui.message(
        QStringLiteral("Informatie"),
        QStringLiteral("Restaurare incheiata cu succes !\nVa rog sa porniti programul din nou !"),
        platform::Button::Ok, platform::MessageKind::Information);
    return true;
}

void Backup::reportError(const QString& text) {
    m_ui.message(QStringLiteral("Eroare"), text, platform::Button::Ok,
                 platform::MessageKind::Error);
}

} // namespace safety
