#pragma once
// RequestHandler: the service's answer to one request of a logged-in connection. A login step
// (an unknown e-mail with a password creates an account waiting for the code it mails; a wrong
// password counts against the account; repeated failures block its logins for a while) and then
// one function per command, applied in the order of the request's lines. Passwords are checked
// against Argon2id hashes, which is slow on purpose: handle() is meant to run off the thread that
// serves the connections, and may run on several threads at once.
//
// Every refusal is a "/MSG_DLG" text for the user followed by "/REFUZAT" and the command, and
// every answer after a login carries "/CODCONF", so a program without a window can tell a kept
// save from a refused one. New accounts and mails are limited per source address and overall.
// It knows nothing of sockets.

#include "backupd/accountstore.h"
#include "backupd/mailer.h"
#include "backupd/ratelimiter.h"
#include "backupd/request.h"
#include "backupd/serviceconfig.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace backupd {

class RequestHandler {
public:
    RequestHandler(const ServiceConfig& config, AccountStore& store, Mailer& mailer);

    // The clock, seconds since the epoch (tests move it). Set before serving.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    Response handle(const Request& request);

    // The steps of handle(), each on its own.
    // The account the request logs in to (created when new); nullopt after a refusal in `out`.
    std::optional<Account> login(const Request& request, Response& out);
    void emailPassword(const Request& request, Response& out);
    void checkCode(Account& account, const QString& code, const QString& peer, Response& out);
    void info(const Account& account, Response& out);
    void setPassword(Account& account, const QString& password, Response& out);
    void putFile(const Account& account, const QString& remark, const Request& request,
                 Response& out);
    void listFiles(const Account& account, Response& out);
    void deleteFile(const Account& account, const QString& id, Response& out);
    // `named` holds the saves already in the response: each is sent at most once, and the
    // response stays within the account's quota.
    void getFile(const Account& account, const QString& id, QSet<qint64>& named, Response& out);

    // Where a stored file's bytes lie.
    QString storedPath(qint64 account, qint64 id) const;

private:
    qint64 now() const;
    // Mails a fresh confirmation code when the limits allow; the caller saves the account.
    bool mailCode(Account& account, const QString& peer);
    bool mayMail(const QString& peer);
    void refuse(Response& out, const QString& command, const QString& text);

    const ServiceConfig& m_config;
    AccountStore& m_store;
    Mailer& m_mailer;
    std::function<qint64()> m_clock;
    RateLimiter m_newAccountsByAddress;
    RateLimiter m_newAccounts;
    RateLimiter m_mailsByAddress;
    RateLimiter m_mails;
    RateLimiter m_passwordMails;
};

// The key lines of an answer that a program reads.
namespace answer {
inline const QString Refused = QStringLiteral("/REFUZAT");
inline const QString StoredId = QStringLiteral("/IDSTOC");
} // namespace answer

} // namespace backupd
