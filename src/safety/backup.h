#pragma once
// Backup: saving the data folder into a save file, restoring it from one, and opening a save file
// to work inside it. Every message, picker and progress window goes through the Interaction; the
// folders come from the Environment. It decides nothing about windows: the backup window's
// controller and the main window call it.

#include "dbf/locks.h"
#include "platform/interaction.h"
#include "safety/savefile.h"
#include "store/environment.h"

#include <QString>

#include <chrono>
#include <functional>

namespace safety {

class Backup {
public:
    Backup(const store::Environment& env, platform::Interaction& ui)
        : m_env(env)
        , m_ui(ui) {}

    // How many files are compressed at once (0: one per processor). The save file is the same
    // for every value.
    void setCompressionThreads(int threads) { m_threads = threads; }
    // How long a save waits for the writers of each table to let go of it.
    void setLockPatience(std::chrono::milliseconds patience) { m_lockPatience = patience; }
    // Where restores learn the free space of a folder (the file system's by default).
    void setFreeSpaceQuery(std::function<qint64(const QString& folder)> query) {
        m_freeSpace = std::move(query);
    }

    // Machine settings key: the most a save file may restore, in MB (1 MB = 1,048,576 bytes).
    // Missing, not a whole number or not above 0: UnpackBounds::DefaultLimit.
    static constexpr auto RestoreLimitKey = "LIMITARESTAURARE";
    // The bounds of a restore on this machine: the limit of the machine settings, the free space
    // query above.
    UnpackBounds unpackBounds() const;

    // A staging folder "SaveRA" + n in the temp folder holding a copy of every file of `folder`
    // above 0 bytes, each table one committed state (CopyFolderFiles); empty (and nothing left
    // behind) when it cannot be made, there is no such file, a file cannot be copied or a table
    // could not be locked in time.
    QString CopyToStaging(const QString& folder);

    // Packs the data folder into `target` (replaced), tables detached from their index files.
    // False, after the message "Nu pot scrie pe harddisk!!", when nothing could be staged; a
    // failure while packing is shown with its text and also gives false.
    bool SaveDataToFile(const QString& target);

    // Unpacks a save file into `folder` for the program to work inside it. A save file refused
    // by the bounds writes nothing and says why.
    void OpenSaveFileInto(const QString& saveFile, const QString& folder);

    // Replaces the files of the data folder with those of the save file, keeping the previous ones
    // in "DataBAK" of the program folder. Changes nothing unless every entry unpacked. Refuses,
    // writing nothing and saying why, a save file whose entries declare more than the limit or
    // more than the staging folder has free, and changes nothing in the data folder when they do
    // not fit there. True when the data folder was replaced.
    bool RestoreFromSaveFile(const QString& saveFile);

    // The folder keeping the data as they were before the last restore.
    QString backupOfDataFolder() const;

    // Shows a failure of the packing (the standard error report).
    void reportError(const QString& text);

private:
    // Says why a save file was refused before anything was written.
    void reportRefusal(const QString& caption, const UnpackResult& refused,
                       const UnpackBounds& bounds);

    const store::Environment& m_env;
    platform::Interaction& m_ui;
    int m_threads = 0;
    std::chrono::milliseconds m_lockPatience = dbf::locks::kOpenWait;
    std::function<qint64(const QString&)> m_freeSpace = UnpackBounds::FreeSpaceOf;
};

} // namespace safety
