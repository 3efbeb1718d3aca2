#pragma once
// PostgresStore: the service's records and the saves' bytes in PostgreSQL (the bytes as rows of
// at most a mebibyte each), so that several service instances behind one address share one
// state and any of them may die mid-transfer: a save and its record are committed together. One
// connection, one lock: calls of several threads are serialised.

#include "backupd/accountstore.h"

#include <mutex>

struct pg_conn;

namespace backupd {

class PostgresStore : public AccountStore {
public:
    // `url`: a libpq connection text ("postgresql://user@host:port/database").
    explicit PostgresStore(const QString& url);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    std::optional<Account> find(const QString& email) override;
    QList<Account> allAccounts() override;
    qint64 create(const Account& account) override;
    void update(const Account& account) override;
    qint64 addFile(const StoredFile& file,
                   const std::function<bool(qint64 id)>& placeBytes) override;
    QList<StoredFile> allFiles() override;
    QList<StoredFile> files(qint64 account) override;
    std::optional<StoredFile> file(qint64 account, qint64 id) override;
    void removeFile(qint64 id) override;
    qint64 storedBytes(qint64 account) override;
    bool keepsBytes() const override { return true; }
    bool writeBytes(qint64 id, const QString& workFile) override;
    QByteArray readBytes(qint64 id, qint64 offset, qint64 length) override;
    void addFailure(const QString& email, qint64 at) override;
    int failuresSince(const QString& email, qint64 since) override;
    void clearFailures(const QString& email) override;
    int eventsSince(const QString& key, qint64 since) override;
    void addEvent(const QString& key, qint64 at, qint64 expired) override;
    void addSuggestion(const Suggestion& suggestion, qint64 at) override;
    Suggestion lastSuggestion() override;
    QList<std::pair<qint64, Suggestion>> allSuggestions() override;

private:
    pg_conn* m_db = nullptr;
    std::recursive_mutex m_lock;
};

} // namespace backupd
