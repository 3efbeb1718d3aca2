#include "admin/commands.h"
#include "admin/savecommands.h"

#include <cstdio>

namespace admin {

namespace {
int usage() {
    std::fputs("usage: terragest-admin COMMAND ...\n"
               "  sql FOLDER STATEMENT [VALUE...]   run one statement on the tables of FOLDER\n"
               "  save FOLDER FILE                  pack the files of FOLDER into the save file\n"
               "  restore FILE FOLDER               unpack a save file into an empty FOLDER\n"
               "  list FILE                         the entries of a save file with their sizes\n",
               stderr);
    return 2;
}
} // namespace

int run(const QStringList& arguments) {
    if (arguments.size() < 2)
        return usage();
    if (arguments[1] == QLatin1String("save"))
        return saveCommand(arguments.mid(2));
    if (arguments[1] == QLatin1String("restore"))
        return restoreCommand(arguments.mid(2));
    if (arguments[1] == QLatin1String("list"))
        return listCommand(arguments.mid(2));
    return usage();
}

} // namespace admin
