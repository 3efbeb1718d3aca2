// terragest-admin-commands: every command of terragest-admin. The front program terragest-admin
// runs `sql` itself and starts this one, with the same command line, for all the others.
#include "admin/commands.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return admin::run(QCoreApplication::arguments());
}
