#pragma once
// Backup: saving the data folder into a save file, restoring it from one, and opening a save file
// to work inside it. Every message, picker and progress window goes through the Interaction; the
// folders come from the Environment. It decides nothing about windows: the backup window's
// controller and the main window call it.

#include "platform/interaction.h"
#include "safety/savefile.h"
#include "store/environment.h"

#include <QString>

namespace safety {

class Backup {
public:
    Backup(const store::Environment& env, platform::Interaction& ui)
        : m_env(env)
        , m_ui(ui) {}

    // How many files are compressed at once (0: one per processor). The save file is the same
    // for every value.
    void setCompressionThreads(int threads) { m_threads = threads; }

    // A staging folder "SaveRA" + n in the temp folder holding a copy of every file of `folder`
    // above 0 bytes; empty (and nothing left behind) when it cannot be made, there is no such
    // file or a file cannot be copied.
    QString CopyToStaging(const QString& folder);

    // Packs the data folder into `target` (replaced), tables detached from their index files.
    // False, after the message "Nu pot scrie pe harddisk!!", when nothing could be staged; a
    // failure while packing is shown with its text and also gives false.
    bool SaveDataToFile(const QString& target);

    // Unpacks a save file into `folder` for the program to work inside it.
    void OpenSaveFileInto(const QString& saveFile, const QString& folder);

    // Replaces the files of the data folder with those of the save file, keeping the previous ones
    // in "DataBAK" of the program folder. Changes nothing unless every entry unpacked. True when
    // the data folder was replaced.
    bool RestoreFromSaveFile(const QString& saveFile);

    // The folder keeping the data as they were before the last restore.
    QString backupOfDataFolder() const;

    // Shows a failure of the packing (the standard error report).
    void reportError(const QString& text);

private:
    const store::Environment& m_env;
    platform::Interaction& m_ui;
    int m_threads = 0;
};

} // namespace safety
