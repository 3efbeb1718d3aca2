// terragest-admin: the command-line companion for administrators and scripts.
#include "admin/commands.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return admin::run(QCoreApplication::arguments());
}
