#pragma once
// StartupSequence: the program's start-up after the splash window is shown: fixed formats, the
// folders, the update handover, a save file from the command line or the shared server folder,
// the tables (created, trimmed log, weekly pack, counters resynchronised), the model files, the
// updater, then the main window, and the temp folder deleted at the end. QtCore only: the splash
// shows progress through StartupObserver, messages go through Interaction.
//
// Steps that belong to other parts of the program are hooks, no-ops until wired: the
// administration settings (step 12, 13) and the main window (24). The schema upgrade (18) is
// store::UpgradeSchema unless replaced.

#include "app/startupobserver.h"
#include "platform/interaction.h"
#include "sql/database.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace app {

class StartupSequence {
public:
    enum class Outcome {
        Ready,  // steps up to the updater done: the main window may open
        EndNow, // an update handover was started: end without a window
        Failed, // a step failed: the error was shown, the splash hidden, the temp folder deleted
    };

    StartupSequence(store::Environment& env, platform::Interaction& ui,
                    StartupObserver* observer = nullptr);
    ~StartupSequence();

    // Inputs, set before run(); the defaults are this system's.
    QString programFile;   // the executable's full path
    QStringList arguments; // the command line after the program name
    QString windowsFolder; // folder of the machine settings file
    QString logUser;       // computer name + " - " + user name
    std::function<QString(const QString& executableFolder)> programFolderFor;
    std::function<QDateTime()> clock;
    QString updaterResource;

    // Hooks into other parts of the program.
    std::function<void(const QString& saveFile, const QString& folder)> openSaveFileInto;
    std::function<void()> loadAdministration;                      // step 12
    std::function<void(const QString& dataFolder)> showServerPath; // step 13
    std::function<void(store::Database& db)> upgradeSchema;        // step 18
    std::function<void()> showMainWindow; // step 24, returns when it closed
    std::function<bool(const QString& program, const QStringList& arguments,
                       const QString& workingFolder)>
        startProgram;
    std::function<bool(const QString& extension, const QString& programFile,
                       const QString& iconFile)>
        registerSaveFileType;

    // Steps 1 to 23.
    Outcome run();
    // Steps 24 and 25 after a Ready run(): the main window, then finish(); an error of the main
    // window is shown. The process exit code.
    int openMainWindow();
    // run(), then openMainWindow() when ready; the process exit code.
    int execute();
    // Step 25: deletes the temp folder with its content.
    void finish();

    // Results for the main window.
    QString caption() const { return m_caption; }         // "Terragest  ver.1.0134"
    QString statusPanel() const { return m_statusPanel; } // its second status panel
    store::Database* database() const { return m_db.get(); }

    // Number and date formats of the whole run: "." decimals, dates "dd.MM.yyyy".
    static void FixFormats();

private:
    void step(const std::function<void()>& work);
    void setFolders();
    bool handOverUpdate();
    void takeCommandLine();
    void openSaveFile();
    void connectServer();
    void prepareTables();
    void startUpdater();
    // Shows the exception being handled, in Romanian.
    void report();

    store::Environment& m_env;
    platform::Interaction& m_ui;
    StartupObserver* m_observer;
    store::Settings m_settings;
    std::unique_ptr<store::Database> m_db;
    QString m_caption;
    QString m_statusPanel;
};

} // namespace app
