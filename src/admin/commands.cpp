#include "admin/commands.h"

#include "admin/balancecommand.h"
#include "admin/checkcommand.h"
#include "admin/fillcommand.h"
#include "admin/initcommand.h"
#include "admin/remotecommand.h"
#include "admin/repaircommand.h"
#include "admin/reportcommand.h"
#include "admin/savecommands.h"
#include "admin/sqlcommand.h"
#include "admin/wordscommand.h"

#include <iostream>

namespace admin {

namespace {

// The subcommands: name, usage line, entry point (given the words after the name).
struct Command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& arguments, std::ostream& out, std::ostream& err);
};

const Command commands[] = {
    {"sql", "sql FOLDER STATEMENT [VALUE...]   run one statement on the tables of FOLDER",
     sqlCommand},
    {"fill", "fill MODEL OUTPUT FOLDER STATEMENT [VALUE...]   fill a model's marker row",
     fillCommand},
    {"save", "save FOLDER FILE                  pack the files of FOLDER into a save file",
     saveCommand},
    {"restore", "restore FILE FOLDER               unpack a save file into an empty FOLDER",
     restoreCommand},
    {"list", "list FILE                         the entries of a save file with their sizes",
     listCommand},
    {"init",
     "init FOLDER                       create missing tables, upgrade, weekly pack, resync ids",
     initCommand},
    {"repair",
     "repair FOLDER [TABLE]             repair damaged tables, listing the records dropped",
     repairCommand},
    {"balance", "balance FOLDER [IDCON]            amounts due, paid and remaining, as CSV",
     balanceCommand},
    {"report", "report NAME FOLDER OUTPUT [OPTION...]   a report's workbook (report --help)",
     reportCommand},
    {"words", "words AMOUNT                      the amount in words", wordsCommand},
    {"check", "check cnp|cf|email|phone TEXT     exit 0 when TEXT passes the check, else 1",
     checkCommand},
    {"remote", "remote store FOLDER [REMARK] | list | fetch ID FILE | delete ID   remote backup",
     remoteCommand},
};

int usage() {
    std::cerr << "usage: terragest-admin COMMAND ...\n";
    for (const auto& c : commands)
        std::cerr << "  " << c.usage << '\n';
    return 2;
}

} // namespace

int run(const QStringList& arguments) {
    if (arguments.size() < 2)
        return usage();
    for (const auto& c : commands)
        if (arguments[1] == QLatin1String(c.name))
            return c.run(arguments.mid(2), std::cout, std::cerr);
    return usage();
}

} // namespace admin
