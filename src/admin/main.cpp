// terragest-admin: the command-line companion for administrators and scripts. The query command
// runs here, with the table layer alone and no application object, so that a script's query
// costs what the query costs; every other command goes to terragest-admin-commands.
#include "admin/companion.h"
#include "admin/sqlcommand.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

// The arguments after the command word. On Windows they come from the wide command line, as
// argv holds them in the ANSI code page, which has no "Ş" or "Ţ".
QStringList argumentsAfterCommand(int argc, char** argv) {
    QStringList arguments;
#ifdef _WIN32
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 2; i < count; ++i)
            arguments.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
    }
#else
    arguments.reserve(argc - 2);
    for (int i = 2; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
#endif
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The commands write their line ends themselves (CRLF where a format asks for it), byte for
    // byte as on Linux; the C runtime's text mode would add a CR before every LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    if (argc >= 2 && std::strcmp(argv[1], "sql") == 0) {
        const QStringList arguments = argumentsAfterCommand(argc, argv);
        return admin::sqlCommand(arguments, std::cout, std::cerr);
    }
    return admin::runCompanion(argv);
}
