/*
 * Declares the SQLite form of the account store. The object owns one database connection from
 * constructor to destructor, and its calls share that connection and the lock guarding it.
 */
#pragma once
// SqliteStore: the service's records in one SQLite file; the saves' bytes live in the storage
// folder (see RequestHandler). One lock serialises the calls of several threads.

#include "backupd/accountstore.h"

#include <mutex>

// Declared here so that users of this header do not need sqlite3.h.
struct sqlite3;

namespace backupd {

class SqliteStore : public AccountStore {
public:
    explicit SqliteStore(const QString& databaseFile);
    ~SqliteStore() override;
    // Two copies would close the same connection twice.
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<Account> find(const QString& email) override;
    QList<Account> allAccounts() override;
    qint64 create(const Account& account) override;
    void update(const Account& account) override;
    // placeBytes runs with the lock held and the transaction open, so a slow one holds up other
    // threads' calls.
    qint64 addFile(const StoredFile& file,
                   const std::function<bool(qint64 id)>& placeBytes) override;
    QList<StoredFile> allFiles() override;
    QList<StoredFile> files(qint64 account) override;
    std::optional<StoredFile> file(qint64 account, qint64 id) override;
    void removeFile(qint64 id) override;
    qint64 storedBytes(qint64 account) override;
    void addFailure(const QString& email, qint64 at) override;
    int failuresSince(const QString& email, qint64 since) override;
    void clearFailures(const QString& email) override;
    int eventsSince(const QString& key, qint64 since) override;
    void addEvent(const QString& key, qint64 at, qint64 expired) override;
    void addSuggestion(const Suggestion& suggestion, qint64 at) override;
    Suggestion lastSuggestion() override;
    QList<std::pair<qint64, Suggestion>> allSuggestions() override;

private:
    void exec(const char* sql);
    sqlite3* m_db = nullptr;
    // Recursive, so placeBytes may call the store again on the same thread without deadlock.
    std::recursive_mutex m_lock;
};

} // namespace backupd
