#include "admin/commands.h"

#include <cstdio>

namespace admin {

namespace {
int usage() {
    std::fputs("usage: terragest-admin COMMAND ...\n"
               "  sql FOLDER STATEMENT [VALUE...]   run one statement on the tables of FOLDER\n",
               stderr);
    return 2;
}
} // namespace

int run(const QStringList& arguments) {
    if (arguments.size() < 2)
        return usage();
    return usage();
}

} // namespace admin
