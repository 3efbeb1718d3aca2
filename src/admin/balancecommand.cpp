/*
 * Checks the command line, opens the folder's database and prints one CSV line per contract
 * balance. Usage errors return 2 before the folder is touched, and a missing folder or a
 * store::UserError returns 1 with its message on err.
 */
#include "admin/balancecommand.h"

#include "admin/language.h"

#include "admin/sqlcommand.h"
#include "payments/amountdue.h"
#include "payments/balance.h"
#include "sql/usererror.h"

#include <QFileInfo>

namespace admin {

namespace {
const char* const Usage = "terragest-admin balance FOLDER [IDCON]\n";
}

int balanceCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    // Stays empty when no IDCON is given; contractBalances then receives no contract to narrow the
    // result to.
    std::optional<qint64> idcon;
    if (arguments.size() == 2) {
        bool ok = false;
        idcon = arguments[1].toLongLong(&ok);
        if (!ok) {
            err << usageWord() << Usage;
            return 2;
        }
    }
    if (arguments.isEmpty() || arguments.size() > 2) {
        err << usageWord() << Usage;
        return 2;
    }
    if (!QFileInfo(arguments[0]).isDir()) {
        err << "terragest-admin balance: " << arguments[0].toStdString()
            << say(": no such folder", ": dosarul nu exista") << '\n';
        return 1;
    }
    try {
        store::Database db(arguments[0]);
        // The table is collected whole before anything is written, so a UserError thrown midway
        // leaves no partial CSV on out.
        QString text =
            csvLine({QStringLiteral("IDCON"), QStringLiteral("NRCON"), QStringLiteral("NUME1"),
                     QStringLiteral("DEPLATA"), QStringLiteral("PLATA"), QStringLiteral("REST")});
        for (const payments::ContractBalance& b : payments::contractBalances(db, idcon))
            text +=
                csvLine({QString::number(b.idcon), b.nrcon, b.lessor, payments::amountText(b.due),
                         payments::amountText(b.paid), payments::amountText(b.remaining)});
        out << text.toStdString();
    } catch (const store::UserError& e) {
        err << "terragest-admin balance: " << e.message().toStdString() << '\n';
        return 1;
    }
    out.flush();
    return 0;
}

} // namespace admin
