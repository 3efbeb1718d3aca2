/*
 * Dispatches a command line to the function that carries out its subcommand. One table drives both
 * the lookup in run() and the listing in usage(), so an entry added there is at once callable and
 * documented. The chosen function gets the standard streams and its return value becomes the exit
 * code unchanged; a missing or unknown name ends in the usage text.
 */
#include "admin/commands.h"

#include "admin/balancecommand.h"
#include "admin/checkcommand.h"
#include "admin/fillcommand.h"
#include "admin/initcommand.h"
#include "admin/language.h"
#include "admin/remotecommand.h"
#include "admin/reportcommand.h"
#include "admin/savecommands.h"
#include "admin/sqlcommand.h"
#include "admin/wordscommand.h"

#include <iostream>

namespace admin {

namespace {

// The subcommands: name, usage line in English and in Romanian, entry point (given the words
// after the name).
struct Command {
    // Compared exactly, case included, with the first word after the program name.
    const char* name;
    const char* usage;
    const char* folosire;
    // A plain function pointer, so every command must keep this one signature.
    int (*run)(const QStringList& arguments, std::ostream& out, std::ostream& err);
};

// The order here is the order of the usage listing. Short synopses are padded so that their
// descriptions line up; those too long for that are followed by three spaces.
const Command commands[] = {
    {"sql", "sql FOLDER STATEMENT [VALUE...]   run one statement on the tables of FOLDER",
     "sql FOLDER STATEMENT [VALUE...]   o instructiune pe tabelele din FOLDER", sqlCommand},
    {"fill", "fill MODEL OUTPUT FOLDER STATEMENT [VALUE...]   fill a model's marker row",
     "fill MODEL OUTPUT FOLDER STATEMENT [VALUE...]   completeaza randul marcat al unui model",
     fillCommand},
    {"save", "save FOLDER FILE                  pack the files of FOLDER into a save file",
     "save FOLDER FILE                  salveaza fisierele din FOLDER intr-o salvare", saveCommand},
    {"restore", "restore FILE FOLDER               unpack a save file into an empty FOLDER",
     "restore FILE FOLDER               restaureaza o salvare intr-un FOLDER gol", restoreCommand},
    {"list", "list FILE                         the entries of a save file with their sizes",
     "list FILE                         fisierele unei salvari, cu marimile lor", listCommand},
    {"init",
     "init FOLDER                       create missing tables, upgrade, weekly pack, resync ids",
     "init FOLDER                       tabele lipsa, actualizare, compactare, contoare",
     initCommand},
    {"balance", "balance FOLDER [IDCON]            amounts due, paid and remaining, as CSV",
     "balance FOLDER [IDCON]            sume de plata, platite si ramase, CSV", balanceCommand},
    {"report", "report NAME FOLDER OUTPUT [OPTION...]   a report's workbook (report --help)",
     "report NAME FOLDER OUTPUT [OPTION...]   registrul unui raport (report --help)",
     reportCommand},
    {"words", "words AMOUNT                      the amount in words",
     "words AMOUNT                      suma in litere", wordsCommand},
    {"check", "check cnp|cf|email|phone TEXT     exit 0 when TEXT passes the check, else 1",
     "check cnp|cf|email|phone TEXT     iese cu 0 cand TEXT este corect, altfel cu 1",
     checkCommand},
    {"remote", "remote store FOLDER [REMARK] | list | fetch ID FILE | delete ID   remote backup",
     "remote store FOLDER [REMARK] | list | fetch ID FILE | delete ID   salvare la distanta",
     remoteCommand},
};

// Returns the exit code for a wrong command line, so that run() can return the call directly.
int usage() {
    std::cerr << usageWord() << "terragest-admin COMMAND ...\n";
    for (const auto& c : commands)
        std::cerr << "  " << say(c.usage, c.folosire) << '\n';
    return 2;
}

} // namespace

int run(const QStringList& arguments) {
    // The program name alone makes one word; this test also protects the access to arguments[1]
    // below.
    if (arguments.size() < 2)
        return usage();
    // For "terragest-admin balance DIR 7" the entry "balance" matches and mid(2) passes on DIR and
    // 7, so a command counts its own words from 0.
    for (const auto& c : commands)
        if (arguments[1] == QLatin1String(c.name))
            return c.run(arguments.mid(2), std::cout, std::cerr);
    return usage();
}

} // namespace admin
