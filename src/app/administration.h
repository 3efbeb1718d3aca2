#pragma once
// Administration: loads and saves the administration settings and carries out the server and
// backup folder buttons and the model actions of the administration window. QtCore only: the
// window gathers input and shows results; every check, message and key written lives here.

#include "platform/interaction.h"
#include "store/adminsettings.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace app {

// One editable model of the "Modele pentru listare" menu.
struct EditableModel {
    QString caption;  // menu entry
    QString fileName; // file in the data folder
    QString resource; // where the program carries its original
};

class Administration {
public:
    enum class Outcome { Stay, EndProgram };

    Administration(store::Environment& env, const store::Settings& settings,
                   store::AdminSettings& admin, platform::Interaction& ui);

    // Roots tried, in order, for the default backup folder "Salvari_Terragest" (the home folder
    // on Linux, drives D to G on Windows).
    void setBackupRoots(const QStringList& roots) { m_backupRoots = roots; }
    // Writes the models missing from the data folder (the start-up's support-file step).
    void setExtractSupportFiles(std::function<void()> f) { m_extractSupportFiles = std::move(f); }
    // Deletes a file; false when it could not be deleted (another program has it open).
    void setRemoveFile(std::function<bool(const QString&)> f) { m_removeFile = std::move(f); }

    // Fills the settings from both settings files and chooses the default backup folder the
    // first time.
    void load();
    // "&Memoreaza": writes the unit, the county, the locality type, the five constants and the
    // renewal window's days.
    void save();
    // The renewal window's days as typed: taken when a whole number from 1 to the most allowed,
    // otherwise the problem hint at `field` and false.
    bool takeExpiringDays(const QString& typed, QObject* field);

    Outcome modifyServerPath();                    // ModiCaleB
    Outcome clearServerPath(QObject* serverLabel); // DelCaleB
    void modifyBackupFolder();                     // ModiSaveB
    void clearBackupFolder(QObject* backupLabel);  // DelSaveB

    // Start-up in network mode: the shared data folder is shown as the server path.
    void showServerPath(const QString& folder);

    // What the labels show.
    QString serverPathText() const;
    QString backupFolderText() const;
    // The folder of this installation's own data, as the user finds it (native separators).
    QString localDataFolderText() const;

    static const QList<EditableModel>& editableModels();
    static bool modelAvailable(const EditableModel& model);
    void editModel(const EditableModel& model);    // "Modifica Modelul"
    void restoreModel(const EditableModel& model); // "Refa Modelul initial"

private:
    qint64 readConstant(const QString& key, qint64 fallback) const;
    QString chooseDefaultBackupFolder() const;

    store::Environment& m_env;
    const store::Settings& m_settings;
    store::AdminSettings& m_admin;
    platform::Interaction& m_ui;
    QStringList m_backupRoots;
    std::function<void()> m_extractSupportFiles;
    std::function<bool(const QString&)> m_removeFile;
    QString m_serverLabel; // as shown: the path, "-" or "  -"
};

} // namespace app
