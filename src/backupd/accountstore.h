#pragma once
// AccountStore: the service's records in one SQLite file: accounts (e-mail, Argon2id hash of the
// password, a pending one-time password, the confirmation code and its expiry), the stored save
// files of each account, failed logins (for the rate limit) and the suggestions received.
// It holds no file contents: the save files live in the storage folder (StorageFolder).
// Every call runs one statement or one transaction; errors throw StoreError. Calls may come from
// several threads: one lock serialises them.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>

struct sqlite3;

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
    explicit AccountStore(const QString& databaseFile);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    std::optional<Account> find(const QString& email);
    qint64 create(const Account& account);
    void update(const Account& account);

    // Records a stored file in one transaction with `placeBytes(id)`, which puts the bytes in
    // place under the new identifier: the record is committed only when it returns true, so a
    // record never exists without its bytes. 0 when placeBytes failed (nothing recorded).
    qint64 addFile(const StoredFile& file, const std::function<bool(qint64 id)>& placeBytes);
    QList<StoredFile> allFiles();
    QList<StoredFile> files(qint64 account);
    std::optional<StoredFile> file(qint64 account, qint64 id);
    void removeFile(qint64 id);
    qint64 storedBytes(qint64 account);

    void addFailure(const QString& email, qint64 at);
    int failuresSince(const QString& email, qint64 since);
    void clearFailures(const QString& email);

    void addSuggestion(const Suggestion& suggestion, qint64 at);
    Suggestion lastSuggestion(); // empty when there is none

private:
    void exec(const char* sql);
    sqlite3* m_db = nullptr;
    std::recursive_mutex m_lock;
};

} // namespace backupd
