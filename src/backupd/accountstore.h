#pragma once
// AccountStore: what the service keeps about its accounts: accounts (e-mail, Argon2id hash of the
// password, a pending one-time password, the confirmation code and its expiry), the stored save
// files of each account, failed logins (for the rate limit), the events counted against the
// limits on anonymous work and the suggestions received. Two
// kinds: SqliteStore (one file; the saves' bytes in the storage folder) and PostgresStore (the
// saves' bytes too, so several instances share one state). Calls may come from several threads.
// Errors throw StoreError.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace backupd {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Account {
    qint64 id = 0;
    QString email;
    QString hash;    // Argon2id string of the password
    QString otpHash; // Argon2id string of the mailed one-time password, or empty
    qint64 otpExpires = 0;
    bool confirmed = false;
    QString codeHash; // of the confirmation code
    qint64 codeExpires = 0;
    qint64 created = 0; // seconds since the epoch
    qint64 expires = 0;
};

struct StoredFile {
    qint64 id = 0;
    qint64 account = 0;
    qint64 storedMs = 0; // milliseconds since the epoch, UTC
    QString remark;
    qint64 size = 0;
};

struct Suggestion {
    QString name, place, phone, mail, text, address;
};

class AccountStore {
public:
    virtual ~AccountStore() = default;

    virtual std::optional<Account> find(const QString& email) = 0;
    virtual QList<Account> allAccounts() = 0;
    virtual qint64 create(const Account& account) = 0;
    virtual void update(const Account& account) = 0;

    // Records a stored file in one transaction with `placeBytes(id)`, which puts the bytes in
    // place under the new identifier: the record is committed only when it returns true, so a
    // record never exists without its bytes. 0 when placeBytes failed (nothing recorded).
    virtual qint64 addFile(const StoredFile& file,
                           const std::function<bool(qint64 id)>& placeBytes) = 0;
    virtual QList<StoredFile> allFiles() = 0;
    virtual QList<StoredFile> files(qint64 account) = 0;
    virtual std::optional<StoredFile> file(qint64 account, qint64 id) = 0;
    virtual void removeFile(qint64 id) = 0;
    virtual qint64 storedBytes(qint64 account) = 0;

    // A store that keeps the saves' bytes itself (none: they live in the storage folder).
    virtual bool keepsBytes() const { return false; }
    // Stores the bytes of `workFile` as those of file `id`; called inside addFile's placeBytes.
    virtual bool writeBytes(qint64 /*id*/, const QString& /*workFile*/) { return false; }
    // `length` bytes of file `id` from `offset`; empty when they cannot be read.
    virtual QByteArray readBytes(qint64 /*id*/, qint64 /*offset*/, qint64 /*length*/) { return {}; }

    virtual void addFailure(const QString& email, qint64 at) = 0;
    virtual int failuresSince(const QString& email, qint64 since) = 0;
    virtual void clearFailures(const QString& email) = 0;

    // Events counted against the limits on anonymous work (RateLimiter), by key: those after
    // `since`; adding one drops that key's events at or before `expired`.
    virtual int eventsSince(const QString& key, qint64 since) = 0;
    virtual void addEvent(const QString& key, qint64 at, qint64 expired) = 0;

    virtual void addSuggestion(const Suggestion& suggestion, qint64 at) = 0;
    virtual Suggestion lastSuggestion() = 0; // empty when there is none
    // Every suggestion with the time it came, oldest first.
    virtual QList<std::pair<qint64, Suggestion>> allSuggestions() = 0;
};

// The store a database text names: "postgresql://..." or a SQLite file.
std::unique_ptr<AccountStore> openAccountStore(const QString& database);

} // namespace backupd
