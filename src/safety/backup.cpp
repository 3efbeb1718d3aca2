#include "safety/backup.h"

#include "safety/folderfiles.h"
#include "safety/replacefile.h"
#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace safety {

namespace {

const QString CarriageReturn = QStringLiteral("\r");

// Keeps the progress window up for one step, also when the step throws.
class ShownProgress {
public:
    ShownProgress(platform::Interaction& ui, const QString& caption)
        : m_ui(ui) {
        m_ui.showProgress(caption, 0);
        m_ui.processEvents();
    }
    ~ShownProgress() { m_ui.hideProgress(); }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

private:
    platform::Interaction& m_ui;
};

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
    if (!CopyFolderFiles(folder, staging)) {
        store::DeleteFolderTree(staging);
        return {};
    }
    return staging;
}

bool Backup::SaveDataToFile(const QString& target) {
    QFile::remove(target);
    const QString staging = CopyToStaging(m_env.dataFolder);
    if (staging.isEmpty()) {
        m_ui.message(QStringLiteral("Salvare"), QStringLiteral("Nu pot scrie pe harddisk!!"),
                     platform::Button::Ok, platform::MessageKind::Error);
        return false;
    }
    DetachStagedTables(staging);
    bool written = false;
    try {
        PackSaveFile(staging, target, {&m_ui, QStringLiteral("Salvez datele...")}, m_threads);
        written = QFileInfo::exists(target);
    } catch (const SaveFileError& error) {
        store::DeleteFolderTree(staging);
        reportError(QString::fromStdString(error.what()));
        return false;
    }
    store::DeleteFolderTree(staging);
    return written;
}

void Backup::OpenSaveFileInto(const QString& saveFile, const QString& folder) {
    // The result is not examined: whatever unpacked is worked on, as the program always did.
    UnpackSaveFile(saveFile, folder, {&m_ui, QStringLiteral("Deschid baza de date...")});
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
    const UnpackResult unpacked =
        UnpackSaveFile(saveFile, staging, {&m_ui, QStringLiteral("Desfac baza de date...")});
    const QStringList restored = ListFolderFiles(staging);
    // Without a folder for the previous files the data folder is not touched either.
    const QString keep = backupOfDataFolder();
    QDir().mkpath(keep);
    if (unpacked.failed || restored.isEmpty() || !QFileInfo(keep).isDir()) {
        store::DeleteFolderTree(staging);
        m_ui.message(QStringLiteral("Restaurare date"), QStringLiteral("Restaurare esuata!"),
                     platform::Button::Ok, platform::MessageKind::Error);
        return false;
    }

    // Moves and copies go on past a file that fails: a table that cannot be moved away keeps its
    // current version unless the copy from the save replaces it.
    ClearFolderFiles(keep);
    for (const QString& file : ListFolderFiles(m_env.dataFolder)) {
        const QString target = keep + QLatin1Char('/') + QFileInfo(file).fileName();
        if (!QFile::rename(file, target) && copyReplacing(file, target))
            QFile::remove(file);
        m_ui.processEvents();
    }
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
