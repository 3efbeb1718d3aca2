/*
 * Repairs one table or all tables of a data folder and prints what was done. The shared-folder
 * guard comes first and decides whether the folder may be written at all; only then does
 * app::RepairTables() run. The description goes to `out`, or to `err` when a table failed.
 */
#include "admin/repaircommand.h"

#include "admin/sqlcommand.h"
#include "app/tablerepair.h"
#include "platform/system.h"
#include "store/environment.h"
#include "store/sharedfolder.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace admin {

int repairCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.isEmpty() || arguments.size() > 2) {
        err << "usage: terragest-admin repair FOLDER [TABLE]\n";
        return 2;
    }
    const QString folder = QDir(arguments[0]).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        err << "terragest-admin: " << folder.toStdString() << " nu este un folder\n";
        return 1;
    }
    // A local, so it stays in place until the function returns and covers the whole repair.
    const store::SharedFolderGuard guard(folder, platform::LogUser());
    if (!guard.writable()) {
        err << "terragest-admin repair: " << guard.refusal().toStdString() << '\n';
        return RefusedExitCode;
    }
    store::Environment env;
    env.dataFolder = env.localDataFolder = folder;
    env.programFolder = QFileInfo(folder).absolutePath();
    env.logUser = QStringLiteral("terragest-admin");
    try {
        // An empty table name asks for all tables.
        const app::RepairOutcome outcome =
            app::RepairTables(env, arguments.size() == 2 ? arguments[1] : QString());
        // A named table with no entry in the outcome was not found in the folder; without a name
        // an empty outcome is no error.
        if (arguments.size() == 2 && outcome.tables.isEmpty()) {
            err << "terragest-admin: " << arguments[1].toStdString() << " nu este o tabela din "
                << folder.toStdString() << '\n';
            return 1;
        }
        (outcome.failedAny() ? err : out) << app::DescribeRepair(outcome).toStdString() << '\n';
        return outcome.failedAny() ? 1 : 0;
    } catch (const std::exception& e) {
        err << "terragest-admin: " << e.what() << '\n';
        return 1;
    }
}

} // namespace admin
