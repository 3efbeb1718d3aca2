/*
 * Turns one received request into the lines and files of its answer. A malformed request, or one
 * asking for a mailed password, is settled before any login; otherwise login() yields the account
 * and handle() runs the commands in line order on that one Account object, so a change made by one
 * line is seen by the next. Accounts, failures and limit counts are kept through the store, while
 * a save's bytes lie either there or under the storage folder, as keepsBytes() tells.
 */
#include "backupd/requesthandler.h"

#include "backupd/durablefile.h"
#include "backupd/stocktable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace backupd {

namespace {

// The day is that of the server's local time zone, so a moment near midnight may show another date
// than UTC would.
QString dateText(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy"));
}

const QString Msg = QStringLiteral("/MSG_DLG ");
const QString WrongPassword = QStringLiteral("/PASS NO");
// The one key under which the overall limits count, whoever the caller is.
const QString Everyone = QStringLiteral("*");

// The largest response the 32-bit stream length can announce, with room for the key lines.
constexpr qint64 MaxResponseBytes = 0x7fffffffLL - 1024 * 1024;

} // namespace

// The limiters write to one store, so the kind names must differ to keep their counts apart: the
// overall mail limit counts under "mail:*". A limitMinutes of 60 gives a window of 3600 seconds.
// The config is held by reference and must outlive the handler.
RequestHandler::RequestHandler(const ServiceConfig& config, AccountStore& store, Mailer& mailer)
    : m_config(config)
    , m_store(store)
    , m_mailer(mailer)
    , m_newAccountsByAddress(store, QStringLiteral("account-by-address"),
                             config.newAccountsPerAddress, qint64(config.limitMinutes) * 60)
    , m_newAccounts(store, QStringLiteral("account"), config.newAccountsOverall,
                    qint64(config.limitMinutes) * 60)
    , m_mailsByAddress(store, QStringLiteral("mail-by-address"), config.mailsPerAddress,
                       qint64(config.limitMinutes) * 60)
    , m_mails(store, QStringLiteral("mail"), config.mailsOverall, qint64(config.limitMinutes) * 60)
    , m_passwordMails(store, QStringLiteral("password-mail"), 1, config.passwordMailSeconds) {}

qint64 RequestHandler::now() const {
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

// Files lie under account and then id. The path means something only when the store does not keep
// the bytes itself.
QString RequestHandler::storedPath(qint64 account, qint64 id) const {
    return m_config.storageFolder() + QStringLiteral("/%1/%2").arg(account).arg(id);
}

void RequestHandler::refuse(Response& out, const QString& command, const QString& text) {
    out.lines << Msg + text << answer::Refused + QLatin1Char(' ') + command;
}

bool RequestHandler::mayMail(const QString& peer) {
    // Both limits are asked before either is counted, so a refusal costs nothing.
    if (!m_mailsByAddress.allows(peer, now()) || !m_mails.allows(Everyone, now()))
        return false;
    // Counted before the mail goes out, so a mail that then fails to send has still used up its
    // place in both limits.
    m_mailsByAddress.take(peer, now());
    m_mails.take(Everyone, now());
    return true;
}

// Changes the account in memory only: the hash and expiry are set before sending, and a caller
// that gets false must drop them by not saving. The plain code exists only in the mail. With
// codeHours at 24 the code lasts 86400 seconds.
bool RequestHandler::mailCode(Account& account, const QString& peer) {
    if (!mayMail(peer))
        return false;
    const QString code = randomCode();
    account.codeHash = hashPassword(code, m_config.hashCost);
    account.codeExpires = now() + qint64(m_config.codeHours) * 3600;
    return m_mailer.send(
        account.email, QStringLiteral("Cod de verificare Terragest"),
        QStringLiteral("Codul de verificare al contului dvs. este: %1\n").arg(code));
}

Response RequestHandler::handle(const Request& request) {
    Response out;
    // Answered before the login, so a damaged transfer neither counts as a failed password nor
    // creates an account.
    if (!request.wellFormed) {
        out.lines << Msg + QStringLiteral("Cerere incorecta.")
                  << answer::Refused + QStringLiteral(" /END");
        return out;
    }
    // The command is looked for on every line, because its sender has no valid password to log in
    // with. Found anywhere, it takes over the whole request and the other lines are ignored.
    const bool emailPass = std::any_of(request.lines.begin(), request.lines.end(), [](auto& l) {
        return l.key == QLatin1String("/EMAIL_PASS");
    });
    if (emailPass) {
        emailPassword(request, out);
        return out;
    }
    std::optional<Account> account = login(request, out);
    if (!account)
        return out;
    out.lines << QStringLiteral("/PASS OK");
    bool refusedUnconfirmed = false;
    bool confirmationSaid = false;
    QSet<qint64> named;
    for (const safety::ExchangeLine& line : request.lines) {
        // These two commands stand before the test for a confirmed account, since an unconfirmed
        // one needs them. A right code sets the flag on the shared account, so a "/PUT_FILE"
        // further down the same request is already accepted.
        if (line.key == QLatin1String("/CHECKCOD")) {
            checkCode(*account, line.value, request.peer, out);
        } else if (line.key == QLatin1String("/INFO")) {
            info(*account, out);
            confirmationSaid = true;
        } else if (!line.key.startsWith(QLatin1Char('/')) || line.key == QLatin1String("/END")) {
            continue;
        } else if (!account->confirmed) {
            // Only the first command held back gets a refusal; the later ones are passed over
            // silently, so the user sees the message once.
            if (!refusedUnconfirmed)
                refuse(out, line.key, QStringLiteral("Contul nu este confirmat."));
            refusedUnconfirmed = true;
        } else if (line.key == QLatin1String("/SET_PASS")) {
            setPassword(*account, line.value, out);
        } else if (line.key == QLatin1String("/PUT_FILE")) {
            putFile(*account, line.value, request, out);
        } else if (line.key == QLatin1String("/GET_STOC")) {
            listFiles(*account, out);
        } else if (line.key == QLatin1String("/DEL")) {
            deleteFile(*account, line.value, out);
        } else if (line.key == QLatin1String("/GET_FILE")) {
            getFile(*account, line.value, named, out);
        }
    }
    // Said after the loop, so that a code accepted by this very request is reported as "DA".
    if (!confirmationSaid) // whether the account is confirmed is part of every answer
        out.lines << QStringLiteral("/CODCONF ") +
                         (account->confirmed ? QStringLiteral("DA") : QStringLiteral("NO"));
    return out;
}

std::optional<Account> RequestHandler::login(const Request& request, Response& out) {
    std::optional<Account> account = m_store.find(request.email);
    if (!account) {
        // An unknown address becomes an account only with a password and an "@" in it; anything
        // else is answered like a wrong password.
        if (request.password.isEmpty() || !request.email.contains(QLatin1Char('@'))) {
            out.lines << WrongPassword;
            return std::nullopt;
        }
        // Both limits are asked first; the address is counted only for an account made.
        if (!m_newAccountsByAddress.allows(request.peer, now()) ||
            !m_newAccounts.allows(Everyone, now())) {
            out.lines << Msg + QStringLiteral("Prea multe conturi noi. Reincercati mai tarziu.")
                      << answer::Refused + QStringLiteral(" /INFO") << WrongPassword;
            return std::nullopt;
        }
        Account created;
        created.email = request.email;
        created.hash = hashPassword(request.password, m_config.hashCost);
        created.created = now();
        created.expires = now() + qint64(m_config.accountDays) * 86400;
        // The mail goes before create(): when it cannot be sent no account is left behind, and the
        // user can try again with the same address. It also fills in the code's hash and expiry,
        // which create() then stores.
        if (!mailCode(created, request.peer)) {
            out.lines << Msg + QStringLiteral("Codul de verificare nu poate fi trimis acum. "
                                              "Reincercati mai tarziu.")
                      << answer::Refused + QStringLiteral(" /INFO") << WrongPassword;
            return std::nullopt;
        }
        m_newAccountsByAddress.take(request.peer, now());
        m_newAccounts.take(Everyone, now());
        created.id = m_store.create(created);
        return created;
    }
    const qint64 since = now() - qint64(m_config.failureMinutes) * 60;
    // Asked before the password is checked, so a blocked login costs no slow hash and even the
    // right password is turned away. Such a try is not recorded either, so the block ends once
    // enough old failures leave the window: with failureMinutes at 15, those older than 900
    // seconds.
    if (m_store.failuresSince(request.email, since) >= m_config.maxFailures) {
        out.lines << Msg + QStringLiteral("Prea multe incercari gresite. Reincercati mai tarziu.")
                  << WrongPassword;
        return std::nullopt;
    }
    bool ok = verifyPassword(account->hash, request.password);
    // The mailed password is tried only after the usual one fails, so asking for one does not
    // disable the old password. The old one stops working when the mailed one is first used.
    // Clearing the expiry to 0 keeps this branch closed afterwards.
    if (!ok && account->otpExpires >= now() && verifyPassword(account->otpHash, request.password)) {
        ok = true;
        account->hash = account->otpHash; // the mailed password becomes the password
        account->otpHash.clear();
        account->otpExpires = 0;
        m_store.update(*account);
    }
    if (!ok) {
        m_store.addFailure(request.email, now());
        out.lines << WrongPassword;
        return std::nullopt;
    }
    // A success wipes the earlier failures, so only failures since the last good login add up to a
    // block.
    m_store.clearFailures(request.email);
    return account;
}

void RequestHandler::emailPassword(const Request& request, Response& out) {
    // Asked without the password, so it never counts as a failed login. The answer does not
    // tell whether the address has an account; the limit applies to any address alike.
    const QString command = QStringLiteral("/EMAIL_PASS");
    // The order matters: mayMail() counts as it allows, so it is asked last, and a repeat for the
    // same address spends nothing of the mail limits. Lower case makes different spellings of one
    // address share one limit.
    if (!m_passwordMails.allows(request.email.toLower(), now()) || !mayMail(request.peer)) {
        refuse(out, command,
               QStringLiteral("O parola a fost ceruta de curand. Reincercati peste un minut."));
        return;
    }
    // Counted before the account is looked up, so an unknown address uses up its limit as a known
    // one does.
    m_passwordMails.take(request.email.toLower(), now());
    std::optional<Account> account = m_store.find(request.email);
    if (account) {
        const QString once = randomPassword();
        account->otpHash = hashPassword(once, m_config.hashCost);
        account->otpExpires = now() + qint64(m_config.oneTimeMinutes) * 60;
        // Saved before the mail is sent, so the password already works when it arrives. The
        // account's usual hash stays untouched.
        m_store.update(*account);
        const bool sent = m_mailer.send(
            account->email, QStringLiteral("Parola Terragest"),
            QStringLiteral("Parola de unica folosinta a contului dvs.: %1\n"
                           "Este valabila %2 minute; dupa conectare o puteti schimba.\n")
                .arg(once)
                .arg(m_config.oneTimeMinutes));
        if (!sent) {
            refuse(out, command,
                   QStringLiteral("Parola nu poate fi trimisa acum. Reincercati mai tarziu."));
            return;
        }
    }
    out.lines << Msg + QStringLiteral("Daca adresa are un cont, parola a fost trimisa pe e-mail.");
}

void RequestHandler::checkCode(Account& account, const QString& code, const QString& peer,
                               Response& out) {
    if (account.confirmed)
        return;
    // An expired code is not compared at all; a new one is mailed in its place. The account is
    // saved only if that mail went out, so the stored hash matches the last code sent.
    if (account.codeExpires < now()) {
        if (!mailCode(account, peer)) {
            refuse(out, QStringLiteral("/CHECKCOD"),
                   QStringLiteral("Codul a expirat. Reincercati mai tarziu."));
            return;
        }
        m_store.update(account);
        out.lines << Msg + QStringLiteral("Codul a expirat. V-am trimis un cod nou.");
    } else if (verifyPassword(account.codeHash, code)) {
        account.confirmed = true;
        account.codeHash.clear();
        m_store.update(account);
    }
}

void RequestHandler::info(const Account& account, Response& out) {
    out.lines << QStringLiteral("/CODCONF ") +
                     (account.confirmed ? QStringLiteral("DA") : QStringLiteral("NO"))
              << QStringLiteral("/DATAIN ") + dateText(account.created)
              << QStringLiteral("/DATAEXP ") + dateText(account.expires);
}

void RequestHandler::setPassword(Account& account, const QString& password, Response& out) {
    if (password.isEmpty()) {
        refuse(out, QStringLiteral("/SET_PASS"), QStringLiteral("Parola noua lipseste."));
        return;
    }
    account.hash = hashPassword(password, m_config.hashCost);
    m_store.update(account);
    out.lines << Msg + QStringLiteral("Parola a fost schimbata.");
}

void RequestHandler::putFile(const Account& account, const QString& remark, const Request& request,
                             Response& out) {
    const QString command = QStringLiteral("/PUT_FILE");
    // The save is the attachment named exactly "Srv"; others are ignored, and an empty one counts
    // as missing.
    const auto srv = std::find_if(request.attachments.begin(), request.attachments.end(),
                                  [](const auto& a) { return a.name == QLatin1String("Srv"); });
    if (srv == request.attachments.end() || srv->size == 0 || !QFile::exists(srv->path)) {
        refuse(out, command, QStringLiteral("Salvarea lipseste din cerere."));
        return;
    }
    // Filling the quota exactly is allowed: with a quota of 100 and 70 stored, a save of 30 is
    // taken and one of 31 refused.
    if (m_store.storedBytes(account.id) + srv->size > m_config.quotaBytes) {
        refuse(out, command, QStringLiteral("Spatiul contului este plin. Stergeti salvari vechi."));
        return;
    }
    if (!m_store.keepsBytes())
        QDir().mkpath(m_config.storageFolder() + QStringLiteral("/%1").arg(account.id));
    // The id is 0 because the store assigns it in addFile(). The time is in milliseconds, though
    // only exact to the second, and the remark is cut to 120 characters.
    const StoredFile stored{0, account.id, now() * 1000, remark.left(120), srv->size};
    // The bytes go in place inside the record's transaction: committed first, recorded after.
    const qint64 id = m_store.addFile(stored, [&](qint64 newId) {
        return m_store.keepsBytes() ? m_store.writeBytes(newId, srv->path)
                                    : moveDurably(srv->path, storedPath(account.id, newId));
    });
    // Id 0 means that nothing was recorded. Only a real id may be announced, since a program takes
    // "/IDSTOC" as proof that the save is kept.
    if (id == 0) {
        refuse(out, command, QStringLiteral("Salvarea nu a putut fi pastrata."));
        return;
    }
    out.lines << Msg + QStringLiteral("Salvarea a fost primita.")
              << answer::StoredId + QLatin1Char(' ') + QString::number(id);
}

void RequestHandler::listFiles(const Account& account, Response& out) {
    // The folder is made on first use and owned by the response, because the table is named by
    // path and must still exist when the answer is sent.
    if (!out.scratch)
        out.scratch =
            std::make_shared<QTemporaryDir>(m_config.workFolder() + QStringLiteral("/stoc-XXXXXX"));
    const QString table = out.scratch->filePath(QStringLiteral("Stoc.dbf"));
    if (!out.scratch->isValid() || !writeStockTable(table, m_store.files(account.id))) {
        refuse(out, QStringLiteral("/GET_STOC"),
               QStringLiteral("Lista salvarilor nu poate fi facuta."));
        return;
    }
    // A second "/GET_STOC" rewrites the same path, so the earlier entry and its outdated size must
    // go. A list, an upload and a list again give one table that includes the new save.
    out.files.removeIf([](const ResponseFile& f) { return f.name == QLatin1String("Stoc.dbf"); });
    out.files.append({QStringLiteral("Stoc.dbf"), table, QFileInfo(table).size(), {}});
}

void RequestHandler::deleteFile(const Account& account, const QString& id, Response& out) {
    bool number = false;
    const qint64 value = id.toLongLong(&number);
    // The lookup names the account along with the id, and a text that is no number gets the same
    // refusal as a save not found.
    const std::optional<StoredFile> stored =
        number ? m_store.file(account.id, value) : std::nullopt;
    if (!stored) {
        refuse(out, QStringLiteral("/DEL"), QStringLiteral("Salvarea nu exista."));
        return;
    }
    // The record goes first: if the service stops between the two steps, a file without a record
    // is left over, not a record whose bytes are gone. When the store keeps the bytes there is no
    // such file, and the failing remove changes nothing.
    m_store.removeFile(stored->id);
    QFile::remove(storedPath(account.id, stored->id));
    out.lines << Msg + QStringLiteral("Salvarea a fost stearsa.");
}

void RequestHandler::getFile(const Account& account, const QString& id, QSet<qint64>& named,
                             Response& out) {
    const QString command = QStringLiteral("/GET_FILE");
    bool number = false;
    const qint64 value = id.toLongLong(&number);
    const std::optional<StoredFile> stored =
        number ? m_store.file(account.id, value) : std::nullopt;
    const QString path = stored ? storedPath(account.id, stored->id) : QString();
    // With files on disk, a record whose file has vanished is refused here, before the answer
    // promises it.
    if (!stored || (!m_store.keepsBytes() && !QFileInfo(path).isFile())) {
        refuse(out, command, QStringLiteral("Salvarea nu exista."));
        return;
    }
    if (named.contains(stored->id)) {
        refuse(out, command, QStringLiteral("Salvarea %1 este ceruta de doua ori.").arg(id));
        return;
    }
    // Adds up what the answer already holds, a stock table included. Even with a quota of 3 GiB
    // the stream length rules: after a save of 1.5 GiB, one of 1 GiB is refused, as together they
    // pass the limit just below 2 GiB.
    qint64 total = stored->size;
    for (const ResponseFile& f : out.files)
        total += f.size;
    if (total > std::min(m_config.quotaBytes, MaxResponseBytes)) {
        refuse(out, command, QStringLiteral("Raspunsul ar fi mai mare decat spatiul contului."));
        return;
    }
    // Marked only once every check has passed, so a save refused for its size is not later called
    // a duplicate.
    named.insert(stored->id);
    if (m_store.keepsBytes()) {
        // The reader runs after this function has returned, so it holds copies of the store
        // pointer and the id rather than references to locals. The store must outlive the
        // response.
        AccountStore* store = &m_store;
        const qint64 fileId = stored->id;
        out.files.append({QString::number(fileId), QString(), stored->size,
                          [store, fileId](qint64 offset, qint64 length) {
                              return store->readBytes(fileId, offset, length);
                          }});
    } else {
        out.files.append({QString::number(stored->id), path, QFileInfo(path).size(), {}});
    }
}

} // namespace backupd
