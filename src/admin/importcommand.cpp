/*
 * Brings contracts from a file into a data folder in one pass: read the file, guess which column
 * holds which field, apply the --map corrections, judge the rows, then write the accepted ones
 * unless it is a dry run. The verdicts come from preview(), and importAccepted() on the same
 * object does the writing, so the two share their state and must run in that order. The CSV goes
 * to `out`, the counts or the summary to `err`.
 */
#include "admin/importcommand.h"

#include "admin/sqlcommand.h"
#include "app/importsave.h"
#include "contracts/contractimport.h"
#include "platform/scriptedinteraction.h"
#include "sql/usererror.h"
#include "store/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace admin {

using namespace Qt::Literals::StringLiterals;

namespace {
const char* const Usage = "usage: terragest-admin import FILE FOLDER [--map FIELD=COLUMN ...] "
                          "[--dry-run] [--save-to DIR]\n";
}

int importCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    QStringList positional, maps;
    bool dryRun = false;
    QString saveTo;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--dry-run"_s) {
            dryRun = true;
        } else if (a == u"--map"_s || a == u"--save-to"_s) {
            if (i + 1 >= arguments.size()) {
                err << Usage;
                return 2;
            }
            if (a == u"--map"_s)
                maps.append(arguments[i + 1]);
            else
                saveTo = arguments[i + 1];
            // Skips the value just taken. It is taken as it stands, even when it begins with "--".
            ++i;
        } else if (a.startsWith(u"--map="_s)) {
            maps.append(a.mid(6));
        } else if (a.startsWith(u"--"_s)) {
            err << Usage;
            return 2;
        } else {
            positional.append(a);
        }
    }
    if (positional.size() != 2) {
        err << Usage;
        return 2;
    }
    const QString folder = QDir(positional[1]).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        err << "terragest-admin import: " << positional[1].toStdString() << ": no such folder\n";
        return 1;
    }
    try {
        const contracts::ImportTable table = contracts::readImportFile(positional[0]);
        // The guess comes first because the --map options change it; they are applied in the order
        // given.
        contracts::ImportMapping mapping = contracts::guessMapping(table);
        for (const QString& m : maps)
            contracts::applyMapOption(mapping, table, m);

        QTemporaryDir work;
        store::Environment env;
        // The program, temporary and machine settings folders all point at a work folder that goes
        // away at the end, so this run does not use the computer's own. Only the data folder is
        // real.
        env.programFolder = env.tempFolder = env.windowsFolder = work.path();
        env.dataFolder = env.localDataFolder = folder;
        env.logUser = u"terragest-admin"_s;
        const store::Settings settings(env);
        store::Database db(folder);
        contracts::ContractImport import(db, settings, env);
        const QList<contracts::ImportVerdict> verdicts = import.preview(table, mapping);

        contracts::ImportSummary summary;
        if (!dryRun) {
            platform::ScriptedInteraction quiet;
            const QString saves =
                saveTo.isEmpty() ? QFileInfo(folder).absolutePath() : QDir(saveTo).absolutePath();
            // The save is handed over as a callback, so importAccepted() decides when it runs. By
            // default it goes to the parent of the data folder: for /srv/ferma/Data that is
            // /srv/ferma.
            summary =
                import.importAccepted([&] { return app::saveBeforeImport(env, quiet, saves); });
            // No save file although there were accepted contracts means the save failed. With no
            // accepted contract an empty name is normal.
            if (summary.saveFile.isEmpty() && import.acceptedContracts() > 0)
                throw contracts::ImportError(
                    u"Salvarea datelor nu a reusit: %1"_s.arg(quiet.lastText()));
        }
        QString text = csvLine({u"LINIA"_s, u"NRCON"_s, u"NUME1"_s, u"VERDICT"_s, u"MOTIV"_s});
        int accepted = 0, refused = 0;
        for (const contracts::ImportVerdict& v : verdicts) {
            (v.accepted ? accepted : refused)++;
            text += csvLine({QString::number(v.line), v.number, v.lessor,
                             v.accepted ? (dryRun ? u"valid"_s : u"importat"_s) : u"refuzat"_s,
                             v.reason});
        }
        out << text.toStdString();
        out.flush();
        // The summary is folded into one line: "A\n\nB\nC" becomes "A; B; C".
        if (dryRun)
            err << "randuri valide: " << accepted << ", refuzate: " << refused
                << " (nimic scris)\n";
        else
            err << summary.text().replace(u"\n\n"_s, u"\n"_s).replace(u'\n', u"; "_s).toStdString()
                << '\n';
    } catch (const store::UserError& e) {
        err << "terragest-admin import: " << e.message().toStdString() << '\n';
        return 1;
    }
    return 0;
}

} // namespace admin
