/*
 * Keeps accounts, save records, failed logins, limit events and suggestions as tables of one
 * SQLite database. A public call takes the lock, prepares a Statement, binds its values in the
 * order of the question marks and steps it; failures to prepare or step surface as StoreError.
 * Times are passed in by the caller, so no clock is read here. Adding a save is the one call with
 * an explicit transaction, because its record must stand or fall with the placing of its bytes.
 */
#include "backupd/sqlitestore.h"

#include <sqlite3.h>

namespace backupd {

namespace {

// One prepared statement, finalized on scope exit; binds by position from 1.
class Statement {
public:
    // A throwing constructor skips the destructor, but SQLite leaves the statement null when
    // preparing fails, so nothing is left to finalize.
    Statement(sqlite3* db, const char* sql)
        : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone when bind()
        // returns, before the statement is stepped.
        sqlite3_bind_text(m_stmt, ++m_index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(qint64 number) {
        sqlite3_bind_int64(m_stmt, ++m_index, number);
        return *this;
    }
    // True means a row is ready for number() and text(); false means the statement has finished.
    // The next step replaces the row, so values are copied out first.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw StoreError(sqlite3_errmsg(m_db));
        return false;
    }
    qint64 number(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QString text(int column) const {
        // The text is fetched before its length, so the byte count refers to the UTF-8 form. A
        // NULL column gives a null pointer and length 0, hence an empty string.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(m_stmt, column));
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_index = 0;
};

// Reads by position: the SELECT lists in find() and allAccounts() must keep this column order.
Account accountFrom(const Statement& s) {
    Account a;
    a.id = s.number(0);
    a.email = s.text(1);
    a.hash = s.text(2);
    a.otpHash = s.text(3);
    a.otpExpires = s.number(4);
    a.confirmed = s.number(5) != 0;
    a.codeHash = s.text(6);
    a.codeExpires = s.number(7);
    a.created = s.number(8);
    a.expires = s.number(9);
    return a;
}

// The order is id, account, stored_ms, remark, size, as selected by the three queries that use it.
StoredFile fileFrom(const Statement& s) {
    return StoredFile{s.number(0), s.number(1), s.number(2), s.text(3), s.number(4)};
}

} // namespace

SqliteStore::SqliteStore(const QString& databaseFile) {
    // SQLite normally hands back a handle even when opening fails; the message is read from it
    // before it is closed, and the destructor will not run after the throw.
    if (sqlite3_open(databaseFile.toUtf8().constData(), &m_db) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        throw StoreError("cannot open " + databaseFile.toStdString() + ": " + message);
    }
    // A lock held by another connection is waited for up to 5 seconds before a call fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    // With a write-ahead log, readers on other connections can go on while one writes.
    exec("PRAGMA journal_mode=WAL");
    // NOCASE makes the unique check and the lookup in find() ignore the case of ASCII letters, so
    // Ana@x and ana@x are one account. An INTEGER PRIMARY KEY is the rowid itself, which is why
    // create() can return the last inserted rowid as the id.
    exec("CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY, email TEXT NOT NULL "
         "UNIQUE COLLATE NOCASE, hash TEXT NOT NULL, otp_hash TEXT NOT NULL DEFAULT '', "
         "otp_expires INTEGER NOT NULL DEFAULT 0, confirmed INTEGER NOT NULL DEFAULT 0, "
         "code_hash TEXT NOT NULL DEFAULT '', code_expires INTEGER NOT NULL DEFAULT 0, "
         "created INTEGER NOT NULL, expires INTEGER NOT NULL)");
    exec("CREATE TABLE IF NOT EXISTS files (id INTEGER PRIMARY KEY, account INTEGER NOT NULL "
         "REFERENCES accounts(id), stored_ms INTEGER NOT NULL, remark TEXT NOT NULL, size "
         "INTEGER NOT NULL)");
    exec("CREATE TABLE IF NOT EXISTS failures (email TEXT NOT NULL COLLATE NOCASE, at INTEGER "
         "NOT NULL)");
    exec("CREATE TABLE IF NOT EXISTS limit_events (key TEXT NOT NULL, at INTEGER NOT NULL)");
    // Matches the lookups by key and time in eventsSince() and addEvent().
    exec("CREATE INDEX IF NOT EXISTS limit_events_key ON limit_events (key, at)");
    exec("CREATE TABLE IF NOT EXISTS suggestions (id INTEGER PRIMARY KEY, at INTEGER NOT NULL, "
         "name TEXT, place TEXT, phone TEXT, mail TEXT, text TEXT, address TEXT)");
}

SqliteStore::~SqliteStore() {
    sqlite3_close(m_db);
}

void SqliteStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before the free, because SQLite allocated the message.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError(message);
    }
}

std::optional<Account> SqliteStore::find(const QString& email) {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "SELECT id, email, hash, otp_hash, otp_expires, confirmed, code_hash, "
                      "code_expires, created, expires FROM accounts WHERE email = ?");
    s.bind(email);
    if (!s.step())
        return std::nullopt;
    return accountFrom(s);
}

QList<Account> SqliteStore::allAccounts() {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "SELECT id, email, hash, otp_hash, otp_expires, confirmed, code_hash, "
                      "code_expires, created, expires FROM accounts ORDER BY id");
    QList<Account> out;
    while (s.step())
        out.append(accountFrom(s));
    return out;
}

// An email already present breaks the UNIQUE rule and ends in a StoreError. The lock is held until
// the rowid is read, as that value belongs to the shared connection and another insert would
// change it.
qint64 SqliteStore::create(const Account& a) {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "INSERT INTO accounts (email, hash, otp_hash, otp_expires, confirmed, "
                      "code_hash, code_expires, created, expires) VALUES (?,?,?,?,?,?,?,?,?)");
    s.bind(a.email).bind(a.hash).bind(a.otpHash).bind(a.otpExpires).bind(qint64(a.confirmed));
    s.bind(a.codeHash).bind(a.codeExpires).bind(a.created).bind(a.expires);
    s.step();
    return sqlite3_last_insert_rowid(m_db);
}

// Email and creation time are not written, so changes to them in `a` are ignored. An unknown id
// updates no row and raises no error.
void SqliteStore::update(const Account& a) {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "UPDATE accounts SET hash=?, otp_hash=?, otp_expires=?, confirmed=?, "
                      "code_hash=?, code_expires=?, expires=? WHERE id=?");
    s.bind(a.hash).bind(a.otpHash).bind(a.otpExpires).bind(qint64(a.confirmed));
    s.bind(a.codeHash).bind(a.codeExpires).bind(a.expires).bind(a.id);
    s.step();
}

// The record is inserted first because placeBytes needs its id. If it returns false the record is
// rolled back and 0 is returned; if it throws, the record is rolled back and the exception goes on
// to the caller.
qint64 SqliteStore::addFile(const StoredFile& f, const std::function<bool(qint64 id)>& placeBytes) {
    const std::lock_guard lock(m_lock);
    // IMMEDIATE takes the write lock now, so a busy database fails before placeBytes has run.
    exec("BEGIN IMMEDIATE");
    try {
        Statement s(m_db, "INSERT INTO files (account, stored_ms, remark, size) VALUES (?,?,?,?)");
        s.bind(f.account).bind(f.storedMs).bind(f.remark).bind(f.size);
        s.step();
        const qint64 id = sqlite3_last_insert_rowid(m_db);
        if (!placeBytes(id)) {
            exec("ROLLBACK");
            return 0;
        }
        exec("COMMIT");
        return id;
    } catch (...) {
        // Called directly with its result ignored: exec() could throw here and replace the
        // exception being passed on.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QList<StoredFile> SqliteStore::allFiles() {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "SELECT id, account, stored_ms, remark, size FROM files ORDER BY id");
    QList<StoredFile> out;
    while (s.step())
        out.append(fileFrom(s));
    return out;
}

QList<StoredFile> SqliteStore::files(qint64 account) {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "SELECT id, account, stored_ms, remark, size FROM files WHERE account = ? "
                      "ORDER BY id");
    s.bind(account);
    QList<StoredFile> out;
    while (s.step())
        out.append(fileFrom(s));
    return out;
}

std::optional<StoredFile> SqliteStore::file(qint64 account, qint64 id) {
    const std::lock_guard lock(m_lock);
    // The account is part of the condition, so an id belonging to another account is reported as
    // not found.
    Statement s(m_db, "SELECT id, account, stored_ms, remark, size FROM files WHERE account = ? "
                      "AND id = ?");
    s.bind(account).bind(id);
    if (!s.step())
        return std::nullopt;
    return fileFrom(s);
}

// Deletes the record only; a file in the storage folder is left to the caller.
void SqliteStore::removeFile(qint64 id) {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "DELETE FROM files WHERE id = ?");
    s.bind(id);
    s.step();
}

qint64 SqliteStore::storedBytes(qint64 account) {
    const std::lock_guard lock(m_lock);
    // SUM over no rows is NULL; COALESCE turns it into 0 for an account without saves.
    Statement s(m_db, "SELECT COALESCE(SUM(size), 0) FROM files WHERE account = ?");
    s.bind(account);
    s.step();
    return s.number(0);
}

void SqliteStore::addFailure(const QString& email, qint64 at) {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "INSERT INTO failures (email, at) VALUES (?, ?)");
    s.bind(email).bind(at);
    s.step();
}

int SqliteStore::failuresSince(const QString& email, qint64 since) {
    const std::lock_guard lock(m_lock);
    // A failure exactly at `since` counts, unlike in eventsSince().
    Statement s(m_db, "SELECT COUNT(*) FROM failures WHERE email = ? AND at >= ?");
    s.bind(email).bind(since);
    s.step();
    return int(s.number(0));
}

void SqliteStore::clearFailures(const QString& email) {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "DELETE FROM failures WHERE email = ?");
    s.bind(email);
    s.step();
}

int SqliteStore::eventsSince(const QString& key, qint64 since) {
    const std::lock_guard lock(m_lock);
    // An event at 1000 is not counted for since 1000, the same edge at which addEvent() drops it
    // for expired 1000.
    Statement s(m_db, "SELECT COUNT(*) FROM limit_events WHERE key = ? AND at > ?");
    s.bind(key).bind(since);
    s.step();
    return int(s.number(0));
}

void SqliteStore::addEvent(const QString& key, qint64 at, qint64 expired) {
    const std::lock_guard lock(m_lock);
    // Old events go whenever the same key gets a new one, which keeps the table short; other keys
    // are left alone.
    Statement drop(m_db, "DELETE FROM limit_events WHERE key = ? AND at <= ?");
    drop.bind(key).bind(expired);
    drop.step();
    Statement add(m_db, "INSERT INTO limit_events (key, at) VALUES (?, ?)");
    add.bind(key).bind(at);
    add.step();
}

void SqliteStore::addSuggestion(const Suggestion& g, qint64 at) {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "INSERT INTO suggestions (at, name, place, phone, mail, text, address) "
                      "VALUES (?,?,?,?,?,?,?)");
    s.bind(at).bind(g.name).bind(g.place).bind(g.phone).bind(g.mail).bind(g.text).bind(g.address);
    s.step();
}

Suggestion SqliteStore::lastSuggestion() {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "SELECT name, place, phone, mail, text, address FROM suggestions ORDER BY "
                      "id DESC LIMIT 1");
    if (!s.step())
        return {};
    return {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5)};
}

QList<std::pair<qint64, Suggestion>> SqliteStore::allSuggestions() {
    const std::lock_guard lock(m_lock);
    Statement s(m_db, "SELECT at, name, place, phone, mail, text, address FROM suggestions ORDER "
                      "BY id");
    QList<std::pair<qint64, Suggestion>> out;
    // Column 0 is the time here, so the suggestion's fields start at 1, not 0 as in
    // lastSuggestion().
    while (s.step())
        out.append(
            {s.number(0), {s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.text(6)}});
    return out;
}

} // namespace backupd
