#pragma once
// AutomaticSave: the save made when the main window closes. Outside a save file it goes into the
// backup folder as "ddMMyyyy_n.tgs" (n the first free number of the day); inside a save file it
// goes back into that save file. The main window decides whether to save; this class packs,
// moves, reports and asks whether to send the save on, and the remote backup window is its
// caller's hook.

#include "dbf/locks.h"
#include "platform/interaction.h"
#include "store/environment.h"

#include <QDate>
#include <QString>

#include <chrono>
#include <functional>

namespace safety {

class AutomaticSave {
public:
    struct Result {
        bool saved = false;
        QString destination;       // the save file written
        bool sendToServer = false; // the user asked to send it to the remote backup too
    };

    AutomaticSave(const store::Environment& env, platform::Interaction& ui)
        : m_env(env)
        , m_ui(ui) {}

    void setCompressionThreads(int threads) { m_threads = threads; }
    void setLockPatience(std::chrono::milliseconds patience) { m_lockPatience = patience; }

    // backupFolder + "/" + ddMMyyyy + "_" + n + ".tgs" for the smallest n from 0 whose file does
    // not exist; the folder is created when missing. Empty when it cannot be created.
    static QString destinationIn(const QString& backupFolder, const QDate& day);

    // Packs the data folder into the save file being worked in, or else into the next name of
    // `day` in `backupFolder` (the administration settings' folder of the automatic saves).
    // Without a save file and with no backup folder (empty or "-") nothing is saved.
    // Shows "Eroare la salvare!" when it failed; otherwise asks whether to send the save to the
    // remote backup.
    Result run(const QString& backupFolder, const QDate& day = QDate::currentDate());

    // The whole save of the closing: run(), then `sendToServer` with the save file when the user
    // asked for it, then removeSaveWorkFolder().
    void runAndSend(const QString& backupFolder,
                    const std::function<void(const QString& saveFile)>& sendToServer);

    // Inside a save file: deletes the work folder of the save (the program folder of this run)
    // after the save went back into the save file and the remote backup, if any, is done.
    bool removeSaveWorkFolder() const;

private:
    const store::Environment& m_env;
    platform::Interaction& m_ui;
    int m_threads = 0;
    std::chrono::milliseconds m_lockPatience = dbf::locks::kOpenWait;
};

} // namespace safety
