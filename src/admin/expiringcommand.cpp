/*
 * Prints the contracts that are about to expire as CSV. The entry point without a date passes the
 * current day to the one that takes a day, which does the work. That one takes --days out of the
 * words, requires exactly one folder to remain, reads the settings and tables there, and builds
 * the whole text before writing it. Wrong words end with exit code 2, a missing folder or a
 * store::UserError with 1.
 */
#include "admin/expiringcommand.h"

#include "admin/sqlcommand.h"
#include "contracts/expiringcontracts.h"
#include "sql/usererror.h"
#include "store/settings.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

using namespace Qt::Literals::StringLiterals;

namespace {
const char* const Usage = "usage: terragest-admin expiring FOLDER [--days N]\n";
}

int expiringCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    return expiringCommandOn(QDate::currentDate(), arguments, out, err);
}

int expiringCommandOn(const QDate& today, const QStringList& arguments, std::ostream& out,
                      std::ostream& err) {
    std::optional<int> days;
    QStringList words = arguments;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] != u"--days"_s && !words[i].startsWith(u"--days="_s))
            continue;
        const bool inlineValue = words[i].startsWith(u"--days="_s);
        if (!inlineValue && i + 1 >= words.size()) {
            err << Usage;
            return 2;
        }
        const QString value = inlineValue ? words[i].mid(7) : words[i + 1];
        bool ok = false;
        const int n = value.toInt(&ok);
        // A `days` that is already set means a second --days, refused like a number out of range.
        // Being optional, it keeps "--days 0" distinct from no option at all.
        if (!ok || n < 0 || n > 3660 || days) {
            err << "terragest-admin expiring: --days takes a number of days from 0 to 3660, once\n";
            return 2;
        }
        days = n;
        words.remove(i, inlineValue ? 1 : 2);
        // The removal moves the next word to index i, so step back before the loop's ++i. After a
        // removal at 0, i is briefly -1, which the signed qsizetype allows.
        --i;
    }
    if (words.size() != 1 || words[0].startsWith(u"--"_s)) {
        err << Usage;
        return 2;
    }
    if (!QFileInfo(words[0]).isDir()) {
        err << "terragest-admin expiring: " << words[0].toStdString() << ": no such folder\n";
        return 1;
    }
    try {
        store::Environment env;
        env.dataFolder = env.localDataFolder = QDir(words[0]).absolutePath();
        const store::Settings settings(env);
        const int n = days ? *days : contracts::expiringDays(settings);
        store::Database db(env.dataFolder);
        QString text =
            csvLine({u"NRCON"_s, u"DATACON"_s, u"EXPIRA"_s, u"NUME1"_s, u"NUME2"_s, u"SUPRAFT"_s});
        const auto iso = [](const QDate& d) {
            return d.isValid() ? d.toString(Qt::ISODate) : QString();
        };
        for (const contracts::ExpiringContract& c : contracts::expiringContracts(db, today, n))
            text += csvLine({c.nrcon, iso(c.datacon), iso(c.expira), c.lessor, c.lessee,
                             QString::number(c.surface, 'g', 15)});
        // Written only after the last row is read, so a UserError on the way leaves `out` empty.
        out << text.toStdString();
    } catch (const store::UserError& e) {
        err << "terragest-admin expiring: " << e.message().toStdString() << '\n';
        return 1;
    }
    out.flush();
    return 0;
}

} // namespace admin
