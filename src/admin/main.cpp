// terragest-admin: the command-line companion for administrators and scripts. The query command
// runs here, with the table layer alone and no application object, so that a script's query
// costs what the query costs; every other command goes to terragest-admin-commands.
#include "admin/companion.h"
#include "admin/sqlcommand.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "sql") == 0) {
        QStringList arguments;
        arguments.reserve(argc - 2);
        for (int i = 2; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        return admin::sqlCommand(arguments, std::cout, std::cerr);
    }
    return admin::runCompanion(argv);
}
