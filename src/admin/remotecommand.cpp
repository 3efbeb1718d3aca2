/*
 * Stores, lists, fetches and deletes remote backups. remoteCommand() separates options from
 * command words, builds a Session from the machine settings with the options laid over them, and
 * then runs one command. Each command is a single call of exchange(), which sends the request,
 * waits for it on a local event loop and turns a failure or a refusal into a message and an empty
 * result. Files sent and received pass through the session's temp folder, where the commands pick
 * them up after the exchange.
 */
#include "admin/remotecommand.h"

#include "admin/language.h"

#include "platform/folders.h"
#include "protocol/responsefile.h"
#include "safety/folderfiles.h"
#include "safety/remoteexchange.h"
#include "safety/remotewindowcontroller.h"
#include "safety/savefile.h"
#include "safety/usersecret.h"
#include "sql/text.h"
#include "store/settings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace admin {

namespace {

std::ostream& operator<<(std::ostream& stream, const QString& text) {
    return stream << text.toStdString();
}

int usage(std::ostream& err) {
    err << usageWord()
        << "terragest-admin remote [--email E] [--password-file F] [--host HOST[:PORT]]\n"
           "         [--settings-folder FOLDER] store FOLDER [REMARK] | list | fetch ID FILE |\n"
           "         delete ID\n";
    return 2;
}

int fail(std::ostream& err, const QString& text) {
    err << "terragest-admin: " << text << '\n';
    return 1;
}

// What one run works with. The temp and data paths in `env` lie inside `work`, so they are valid
// only as long as the session lives.
struct Session {
    QTemporaryDir work;
    store::Environment env;
    safety::RemoteSettings settings;
    safety::RemoteIdentity identity;
};

// One exchange, waited for; the response read into the temp folder. nullopt after a message.
std::optional<safety::ResponseInfo> exchange(Session& s, const QStringList& commands,
                                             const QStringList& attachments, std::ostream& out,
                                             std::ostream& err) {
    safety::RemoteExchange e(s.env, s.settings);
    QEventLoop loop;
    // Connected before start(), so that an exchange that finishes at once is not missed.
    QObject::connect(&e, &safety::RemoteExchange::finished, &loop, [&] { loop.quit(); });
    e.start(s.identity, commands, attachments);
    // A quit() before exec() has no effect, so entering the loop after the exchange has already
    // ended would wait forever.
    if (e.running())
        loop.exec();
    if (!e.failureText().isEmpty()) {
        // Line breaks become spaces to keep the failure on one line.
        fail(err, QString(e.failureText()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return std::nullopt;
    }
    safety::ResponseInfo info = safety::ReadResponseFile(e.responseFile(), s.env.tempFolder, {});
    if (!info.refused.isEmpty()) {
        // Whatever else the answer holds, a refused command means the job was not done.
        for (const QString& text : info.messages)
            err << text << '\n';
        fail(err, sayText("the service refused %1", "serviciul a refuzat %1")
                      .arg(info.refused.join(QStringLiteral(", "))));
        return std::nullopt;
    }
    // The service's messages are shown before the two checks below, so they appear even when the
    // account is then turned down.
    for (const QString& text : info.messages)
        out << text << '\n';
    if (info.wrongPassword) {
        fail(err, sayText("the service refused the password of %1",
                          "serviciul a refuzat parola contului %1")
                      .arg(s.identity.email));
        return std::nullopt;
    }
    // An answer that says nothing about confirmation counts as confirmed.
    if (info.unconfirmed.value_or(false)) {
        fail(err,
             sayText("the account waits for the code mailed to it: confirm it in the program's "
                     "remote backup window first",
                     "contul asteapta codul trimis pe e-mail: confirmati-l intai in "
                     "fereastra de salvare la distanta a programului"));
        return std::nullopt;
    }
    return info;
}

} // namespace

int remoteCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    // The options first: the machine settings are read from the folder one of them may name.
    QStringList words;
    std::optional<QString> email, passwordFile, host, settingsFolder;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Points at the variable the option fills, or is null for a plain word. The value is the
        // next word; the form --email=E is not recognised and stays among the words. An option
        // given twice keeps its last value.
        std::optional<QString>* value = a == QLatin1String("--email")             ? &email
                                        : a == QLatin1String("--password-file")   ? &passwordFile
                                        : a == QLatin1String("--host")            ? &host
                                        : a == QLatin1String("--settings-folder") ? &settingsFolder
                                                                                  : nullptr;
        if (!value) {
            words << a;
            continue;
        }
        if (++i >= arguments.size())
            return usage(err);
        *value = arguments[i];
    }

    Session s;
    if (!s.work.isValid())
        return fail(err, sayText("cannot make a work folder", "nu pot crea un dosar de lucru"));
    s.env.programFolder = s.work.path();
    s.env.tempFolder = s.work.filePath(QStringLiteral("Temp"));
    s.env.dataFolder = s.env.localDataFolder = s.work.filePath(QStringLiteral("Data"));
    if (!settingsFolder) {
        s.env.windowsFolder = platform::MachineSettingsFolder();
    } else if (QFileInfo(*settingsFolder).isDir()) {
        s.env.windowsFolder = QDir::cleanPath(QFileInfo(*settingsFolder).absoluteFilePath());
    } else {
        return fail(err, sayText("there is no folder %1", "nu exista dosarul %1")
                             .arg(QDir::toNativeSeparators(*settingsFolder)));
    }
    QDir().mkpath(s.env.tempFolder);
    const store::Settings machine(s.env);
    s.settings = safety::RemoteSettings::read(machine);
    s.identity.email = machine.ReadMachineSetting(QStringLiteral("RemoteEmail"));
    const QString sealed = machine.ReadMachineSetting(QStringLiteral("RemotePassword"));
    // A password that cannot be unsealed becomes empty, which the account check below reports
    // unless --password-file supplies one.
    s.identity.password =
        safety::UserSecret(s.env.windowsFolder).unprotect(sealed).value_or(QString());

    if (email)
        s.identity.email = *email;
    if (host) {
        // Only a numeric part after the last colon is split off. "server:8080" gives host "server"
        // and port 8080; "server:abc" stays whole as the host; "server:70000" gives host "server"
        // but keeps the port from the settings.
        const qsizetype colon = host->lastIndexOf(QLatin1Char(':'));
        bool number = false;
        const int port = colon > 0 ? host->mid(colon + 1).toInt(&number) : 0;
        s.settings.host = number ? host->left(colon) : *host;
        if (number && port > 0 && port < 65536)
            s.settings.port = port;
    }
    if (passwordFile) {
        QFile file(*passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            return fail(err, sayText("cannot read %1", "nu pot citi %1").arg(*passwordFile));
        // Only the first line counts, at most 200 bytes of it, without surrounding blanks.
        s.identity.password = QString::fromUtf8(file.readLine(200)).trimmed();
    }
    s.identity.email = store::CleanText(s.identity.email);
    // The password is sent in capitals, wherever it came from, so its case in the file does not
    // matter.
    s.identity.password = store::CleanText(s.identity.password).toUpper();
    if (words.isEmpty())
        return usage(err);
    // Checked before the command word is looked at, as every command needs an account.
    if (s.identity.email.isEmpty() || s.identity.password.isEmpty())
        return fail(err, sayText("no account: give --email and --password-file",
                                 "niciun cont: dati --email si --password-file"));

    const QString command = words.takeFirst();
    if (command == QLatin1String("store") && (words.size() == 1 || words.size() == 2)) {
        const QString srv = QDir(s.env.tempFolder).filePath(QStringLiteral("Srv"));
        // The tables are copied here first, and it is the copy that is detached and packed, not
        // the files in the user's folder. The order copy, detach, pack matters: each step works on
        // what the one before left.
        QTemporaryDir staging;
        if (const QString problem = safety::CopyFolderFiles(words[0], staging.path());
            !problem.isEmpty())
            return fail(err, problem);
        safety::DetachStagedTables(staging.path());
        try {
            safety::PackSaveFile(staging.path(), srv, {}, 0);
        } catch (const safety::SaveFileError& error) {
            return fail(err, QString::fromStdString(error.what()));
        }
        // A missing remark reads as empty from value(1); an empty one is sent as "***", a long one
        // is cut to 120 characters.
        QString remark = store::CleanText(words.value(1));
        if (remark.isEmpty())
            remark = QStringLiteral("***");
        const auto info =
            exchange(s, {QStringLiteral("/PUT_FILE ") + remark.left(120)}, {srv}, out, err);
        if (!info)
            return 1;
        // An exchange without an error is not enough: success needs the identifier under which the
        // save was kept.
        if (info->storedId.isEmpty())
            return fail(err, sayText("the service did not confirm that it kept the save",
                                     "serviciul nu a confirmat ca a pastrat salvarea"));
        return 0;
    }
    if (command == QLatin1String("list") && words.isEmpty()) {
        const auto info = exchange(s, {QStringLiteral("/GET_STOC")}, {}, out, err);
        if (!info)
            return 1;
        // The exchange has left the stock table in the temp folder; each of its rows becomes one
        // line with tabs between identifier, time and remark.
        for (const safety::StockRow& row :
             safety::readStockTable(QDir(s.env.tempFolder).filePath(QStringLiteral("Stoc.dbf"))))
            out << row.id << '\t' << row.date() << ' ' << row.time() << '\t' << row.remark << '\n';
        return 0;
    }
    if (command == QLatin1String("fetch") && words.size() == 2) {
        const auto info = exchange(s, {QStringLiteral("/GET_FILE ") + words[0]}, {}, out, err);
        if (!info)
            return 1;
        if (!info->extracted.contains(words[0]))
            return fail(err,
                        sayText("the service sent no save %1", "serviciul nu a trimis salvarea %1")
                            .arg(words[0]));
        // QFile::copy() does not overwrite, so an existing FILE is removed first, and only once
        // the save has arrived.
        QFile::remove(words[1]);
        if (!QFile::copy(QDir(s.env.tempFolder).filePath(words[0]), words[1]))
            return fail(err, sayText("cannot write %1", "nu pot scrie %1").arg(words[1]));
        out << words[1] << '\n';
        return 0;
    }
    if (command == QLatin1String("delete") && words.size() == 1)
        return exchange(s, {QStringLiteral("/DEL ") + words[0]}, {}, out, err) ? 0 : 1;
    // Reached by an unknown command and by a known one with the wrong number of words.
    return usage(err);
}

} // namespace admin
