// terragest-admin-commands: every command of terragest-admin. The front program terragest-admin
// runs `sql` itself and starts this one, with the same command line, for all the others.
#include "admin/commands.h"

#include <QCoreApplication>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // The commands write their line ends themselves (CRLF where a format asks for it), byte for
    // byte as on Linux; the C runtime's text mode would add a CR before every LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QCoreApplication app(argc, argv);
    return admin::run(QCoreApplication::arguments());
}
