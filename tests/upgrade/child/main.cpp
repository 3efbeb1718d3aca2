// upgrade_child FOLDER ROW: runs the layout upgrade on the data folder of the test kit's program
// folder FOLDER and, when it reaches legacy row ROW, kills itself so that nothing of the process
// can tidy up.
#include "sql/database.h"
#include "store/environment.h"
#include "store/schemaupgrade.h"
#include "testkit/programfolder.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
// Ends the process at once, as a power cut or a task manager would: no destructor, no flush. On
// Windows the exit code is an access violation's, which QProcess reports as a crash.
[[noreturn]] void killSelf() {
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), 0xC0000005u);
#else
    std::raise(SIGKILL);
#endif
    std::abort();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: upgrade_child FOLDER ROW\n", stderr);
        return 2;
    }
    const int killAt = args[2].toInt();
    const store::Environment env = testkit::environmentIn(args[1]);
    store::Database db(env.dataFolder);
    store::SchemaUpgrade upgrade(db, env);
    upgrade.beforeLegacyRow = [killAt](int row) {
        if (row == killAt)
            killSelf();
    };
    upgrade.run();
    return 0;
}
