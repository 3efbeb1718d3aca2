#pragma once
// RequestHandler: the service's answer to one request file of a logged-in connection, written as
// one response file. It applies the commands in order (/EMAIL_PASS, /CHECKCOD, /INFO, /SET_PASS,
// /PUT_FILE, /GET_STOC, /DEL, /GET_FILE); an unknown e-mail with a password creates an account
// waiting for the code it mails. Passwords are checked against Argon2id hashes; repeated failures
// block the account's logins for a while; stored files count against the account's quota and are
// written atomically into the storage folder. It knows nothing of sockets.

#include "backupd/accountstore.h"
#include "backupd/mailer.h"
#include "backupd/serviceconfig.h"

#include <QString>

#include <functional>

namespace backupd {

class RequestHandler {
public:
    RequestHandler(const ServiceConfig& config, AccountStore& store, Mailer& mailer);

    // The clock, seconds since the epoch (tests move it).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Reads `requestFile` of the login (e-mail, password) and writes `responseFile`.
    // False when the response could not be written.
    bool handle(const QString& email, const QString& password, const QString& requestFile,
                const QString& responseFile);

private:
    qint64 now() const;
    QString mailCode(Account& account);
    QString storedPath(const StoredFile& file) const;

    const ServiceConfig& m_config;
    AccountStore& m_store;
    Mailer& m_mailer;
    std::function<qint64()> m_clock;
};

} // namespace backupd
