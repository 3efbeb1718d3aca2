/*
 * Keeps accounts, saves with their bytes, login failures, limit events and suggestions in
 * PostgreSQL through one libpq connection. The constructor connects and creates the schema;
 * afterwards each method takes m_lock, runs its statements through Result and copies the rows out.
 * The lock matters because a libpq connection must not be used by two threads at once, and because
 * another thread's statement would otherwise join an open transaction. Failed statements become
 * StoreError. Saves are split into numbered chunks, which addFile() and writeBytes() store in one
 * transaction and readBytes() puts together again.
 */
#include "backupd/postgresstore.h"

#include <QFile>

#include <libpq-fe.h>

#include <vector>

namespace backupd {

namespace {

// Shared by writeBytes() and readBytes(). Saves already stored depend on it: with another value,
// readBytes() would look for an offset in the wrong chunk.
constexpr qint64 ChunkBytes = 1024 * 1024;

// One parameter: text, or bytes sent as binary.
struct Param {
    QByteArray value;
    bool binary = false;
    Param(const QString& text)
        : value(text.toUtf8()) {}
    Param(qint64 number)
        : value(QByteArray::number(number)) {}
    Param(QByteArray bytes, bool asBinary)
        : value(std::move(bytes))
        , binary(asBinary) {}
};

// A result, cleared on scope exit; a failed statement throws.
class Result {
public:
    // Runs one statement with its values passed apart from the SQL, so they need no quoting. The
    // pointer arrays borrow from params, which outlives the call.
    Result(pg_conn* db, const char* sql, const std::vector<Param>& params = {}) {
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const Param& p : params) {
            // An empty QByteArray still gives a valid pointer, so an empty text is sent as '' and
            // not as NULL, which the NOT NULL columns would refuse.
            values.push_back(p.value.constData());
            // libpq uses the length for binary values only; text ends at its zero byte.
            lengths.push_back(int(p.value.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        // No parameter types are given, so the server infers them from the statement. The last 0
        // asks for results as text, which number() and bytes() rely on.
        m_result = PQexecParams(db, sql, int(params.size()), nullptr, values.data(), lengths.data(),
                                formats.data(), 0);
        const ExecStatusType status = PQresultStatus(m_result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string message = PQerrorMessage(db);
            // The destructor does not run when a constructor throws, so the result is released
            // here.
            PQclear(m_result);
            throw StoreError("PostgreSQL: " + message);
        }
    }
    ~Result() { PQclear(m_result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int rows() const { return PQntuples(m_result); }
    // A NULL column reads as an empty string, since libpq returns an empty value for it.
    QString text(int row, int column) const {
        return QString::fromUtf8(PQgetvalue(m_result, row, column),
                                 PQgetlength(m_result, row, column));
    }
    qint64 number(int row, int column) const { return text(row, column).toLongLong(); }
    // Decodes the escaped text form in which a BYTEA column arrives. The decoded buffer belongs to
    // libpq and is freed after the copy.
    QByteArray bytes(int row, int column) const {
        size_t length = 0;
        unsigned char* raw = PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(PQgetvalue(m_result, row, column)), &length);
        QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(length));
        PQfreemem(raw);
        return out;
    }

private:
    PGresult* m_result = nullptr;
};

// Reads by position, so the indexes must follow the column order of AccountColumns.
Account accountFrom(const Result& r, int row) {
    Account a;
    a.id = r.number(row, 0);
    a.email = r.text(row, 1);
    a.hash = r.text(row, 2);
    a.otpHash = r.text(row, 3);
    a.otpExpires = r.number(row, 4);
    a.confirmed = r.number(row, 5) != 0;
    a.codeHash = r.text(row, 6);
    a.codeExpires = r.number(row, 7);
    a.created = r.number(row, 8);
    a.expires = r.number(row, 9);
    return a;
}

// Expects id, account, stored_ms, remark, size, the order that each SELECT on files here uses.
StoredFile fileFrom(const Result& r, int row) {
    return StoredFile{r.number(row, 0), r.number(row, 1), r.number(row, 2), r.text(row, 3),
                      r.number(row, 4)};
}

// Ends with a space so that a WHERE or ORDER BY clause can be appended.
const char* const AccountColumns = "SELECT id, email, hash, otp_hash, otp_expires, confirmed, "
                                   "code_hash, code_expires, created, expires FROM accounts ";

} // namespace

PostgresStore::PostgresStore(const QString& url) {
    m_db = PQconnectdb(url.toUtf8().constData());
    if (PQstatus(m_db) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(m_db);
        // Needed even after a failed connection, because libpq allocates the connection object
        // anyway. The message is copied first, as it belongs to that object.
        PQfinish(m_db);
        throw StoreError("cannot reach PostgreSQL: " + message);
    }
    // Several instances may start at once: the schema is made under an advisory lock.
    Result(m_db, "SELECT pg_advisory_lock(1235)");
    // IF NOT EXISTS leaves an existing table as it is, so a column added to this text would not
    // reach databases already in use.
    Result(m_db, "CREATE TABLE IF NOT EXISTS accounts (id BIGSERIAL PRIMARY KEY, email TEXT NOT "
                 "NULL, hash TEXT NOT NULL, otp_hash TEXT NOT NULL DEFAULT '', otp_expires BIGINT "
                 "NOT NULL DEFAULT 0, confirmed INTEGER NOT NULL DEFAULT 0, code_hash TEXT NOT "
                 "NULL DEFAULT '', code_expires BIGINT NOT NULL DEFAULT 0, created BIGINT NOT "
                 "NULL, expires BIGINT NOT NULL)");
    // Makes addresses that differ only in case count as one account, matching the lower(email)
    // comparison in find().
    Result(m_db, "CREATE UNIQUE INDEX IF NOT EXISTS accounts_email ON accounts (lower(email))");
    Result(m_db, "CREATE TABLE IF NOT EXISTS files (id BIGSERIAL PRIMARY KEY, account BIGINT NOT "
                 "NULL REFERENCES accounts(id), stored_ms BIGINT NOT NULL, remark TEXT NOT NULL, "
                 "size BIGINT NOT NULL)");
    // The cascade removes the chunks with their files row, and the key allows each chunk number
    // once per file.
    Result(m_db, "CREATE TABLE IF NOT EXISTS file_chunks (file BIGINT NOT NULL REFERENCES "
                 "files(id) ON DELETE CASCADE, seq INTEGER NOT NULL, data BYTEA NOT NULL, "
                 "PRIMARY KEY (file, seq))");
    Result(m_db, "CREATE TABLE IF NOT EXISTS failures (email TEXT NOT NULL, at BIGINT NOT NULL)");
    Result(m_db, "CREATE INDEX IF NOT EXISTS failures_email ON failures (lower(email))");
    Result(m_db, "CREATE TABLE IF NOT EXISTS limit_events (key TEXT NOT NULL, at BIGINT NOT NULL)");
    Result(m_db, "CREATE INDEX IF NOT EXISTS limit_events_key ON limit_events (key, at)");
    Result(m_db, "CREATE TABLE IF NOT EXISTS suggestions (id BIGSERIAL PRIMARY KEY, at BIGINT NOT "
                 "NULL, name TEXT, place TEXT, phone TEXT, mail TEXT, text TEXT, address TEXT)");
    // The advisory lock belongs to the session, not to a transaction, so it has to be released
    // explicitly.
    Result(m_db, "SELECT pg_advisory_unlock(1235)");
}

PostgresStore::~PostgresStore() {
    PQfinish(m_db);
}

std::optional<Account> PostgresStore::find(const QString& email) {
    const std::lock_guard lock(m_lock);
    const Result r(m_db, (std::string(AccountColumns) + "WHERE lower(email) = lower($1)").c_str(),
                   {email});
    if (r.rows() == 0)
        return std::nullopt;
    return accountFrom(r, 0);
}

QList<Account> PostgresStore::allAccounts() {
    const std::lock_guard lock(m_lock);
    const Result r(m_db, (std::string(AccountColumns) + "ORDER BY id").c_str());
    QList<Account> out;
    for (int i = 0; i < r.rows(); ++i)
        out.append(accountFrom(r, i));
    return out;
}

// Ignores a.id and returns the one the database assigns. An e-mail already present, in any case,
// breaks the unique index and throws.
qint64 PostgresStore::create(const Account& a) {
    const std::lock_guard lock(m_lock);
    const Result r(m_db,
                   "INSERT INTO accounts (email, hash, otp_hash, otp_expires, confirmed, "
                   "code_hash, code_expires, created, expires) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9) "
                   "RETURNING id",
                   {a.email, a.hash, a.otpHash, a.otpExpires, qint64(a.confirmed), a.codeHash,
                    a.codeExpires, a.created, a.expires});
    return r.number(0, 0);
}

// Leaves email and created unchanged. An unknown id matches no row and raises no error.
void PostgresStore::update(const Account& a) {
    const std::lock_guard lock(m_lock);
    Result(m_db,
           "UPDATE accounts SET hash=$1, otp_hash=$2, otp_expires=$3, confirmed=$4, "
           "code_hash=$5, code_expires=$6, expires=$7 WHERE id=$8",
           {a.hash, a.otpHash, a.otpExpires, qint64(a.confirmed), a.codeHash, a.codeExpires,
            a.expires, a.id});
}

// Inserts the record, then lets placeBytes store the content under the new id; both are committed
// together or not at all. Returns 0 when placeBytes refuses. The callback runs with m_lock held
// and may call writeBytes(), which locks it again on the same thread, so m_lock has to allow that.
qint64 PostgresStore::addFile(const StoredFile& f,
                              const std::function<bool(qint64 id)>& placeBytes) {
    const std::lock_guard lock(m_lock);
    Result(m_db, "BEGIN");
    try {
        const Result r(m_db,
                       "INSERT INTO files (account, stored_ms, remark, size) VALUES "
                       "($1,$2,$3,$4) RETURNING id",
                       {f.account, f.storedMs, f.remark, f.size});
        const qint64 id = r.number(0, 0);
        if (!placeBytes(id)) {
            Result(m_db, "ROLLBACK");
            return 0;
        }
        Result(m_db, "COMMIT");
        return id;
    } catch (...) {
        // Sent without Result, because a failing ROLLBACK would throw and hide the first error.
        PQclear(PQexec(m_db, "ROLLBACK"));
        throw;
    }
}

// Stores the file in chunks numbered from 0. Called from addFile()'s callback, its inserts belong
// to that transaction, so a false return there also discards the chunks already written.
bool PostgresStore::writeBytes(qint64 id, const QString& workFile) {
    const std::lock_guard lock(m_lock);
    QFile in(workFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // A file of 2.5 MiB gives chunks 0 and 1 of 1 MiB each and chunk 2 of half a MiB. An empty
    // file gives no chunk and still succeeds.
    for (qint64 seq = 0; !in.atEnd(); ++seq) {
        const QByteArray chunk = in.read(ChunkBytes);
        // Nothing read before the end means a read error.
        if (chunk.isEmpty())
            return false;
        Result(m_db, "INSERT INTO file_chunks (file, seq, data) VALUES ($1, $2, $3)",
               {id, seq, Param(chunk, true)});
    }
    return true;
}

// Returns exactly length bytes, or nothing at all when the range reaches past the stored data.
// Only the needed part of each chunk is fetched.
QByteArray PostgresStore::readBytes(qint64 id, qint64 offset, qint64 length) {
    const std::lock_guard lock(m_lock);
    QByteArray out;
    while (length > 0) {
        const qint64 seq = offset / ChunkBytes;
        const qint64 within = offset % ChunkBytes;
        // Stops at the chunk's end. For offset 1048570 and length 10, it takes 6 bytes from chunk
        // 0 and then 4 from the start of chunk 1.
        const qint64 take = std::min(length, ChunkBytes - within);
        const Result r(m_db,
                       "SELECT substring(data FROM $3 FOR $4) FROM file_chunks WHERE file = $1 "
                       "AND seq = $2",
                       {id, seq, within + 1, take});
        if (r.rows() != 1)
            return {};
        const QByteArray part = r.bytes(0, 0);
        // The offset lies past the end of a short last chunk; without this return the loop would
        // not advance.
        if (part.isEmpty())
            return {};
        out += part;
        offset += part.size();
        length -= part.size();
    }
    return out;
}

QList<StoredFile> PostgresStore::allFiles() {
    const std::lock_guard lock(m_lock);
    const Result r(m_db, "SELECT id, account, stored_ms, remark, size FROM files ORDER BY id");
    QList<StoredFile> out;
    for (int i = 0; i < r.rows(); ++i)
        out.append(fileFrom(r, i));
    return out;
}

QList<StoredFile> PostgresStore::files(qint64 account) {
    const std::lock_guard lock(m_lock);
    const Result r(m_db,
                   "SELECT id, account, stored_ms, remark, size FROM files WHERE account = $1 "
                   "ORDER BY id",
                   {account});
    QList<StoredFile> out;
    for (int i = 0; i < r.rows(); ++i)
        out.append(fileFrom(r, i));
    return out;
}

// Asks for the account as well as the id, so another account's save is reported as not found.
std::optional<StoredFile> PostgresStore::file(qint64 account, qint64 id) {
    const std::lock_guard lock(m_lock);
    const Result r(m_db,
                   "SELECT id, account, stored_ms, remark, size FROM files WHERE account = $1 "
                   "AND id = $2",
                   {account, id});
    if (r.rows() == 0)
        return std::nullopt;
    return fileFrom(r, 0);
}

// Deleting the record is enough, as its chunks go by the cascade.
void PostgresStore::removeFile(qint64 id) {
    const std::lock_guard lock(m_lock);
    Result(m_db, "DELETE FROM files WHERE id = $1", {id});
}

// SUM over no rows is NULL, so COALESCE makes an account without saves count as 0.
qint64 PostgresStore::storedBytes(qint64 account) {
    const std::lock_guard lock(m_lock);
    const Result r(m_db, "SELECT COALESCE(SUM(size), 0) FROM files WHERE account = $1", {account});
    return r.number(0, 0);
}

void PostgresStore::addFailure(const QString& email, qint64 at) {
    const std::lock_guard lock(m_lock);
    Result(m_db, "INSERT INTO failures (email, at) VALUES ($1, $2)", {email, at});
}

// Includes a failure at exactly since, unlike eventsSince(), which counts only later ones.
int PostgresStore::failuresSince(const QString& email, qint64 since) {
    const std::lock_guard lock(m_lock);
    const Result r(m_db,
                   "SELECT COUNT(*) FROM failures WHERE lower(email) = lower($1) AND at >= $2",
                   {email, since});
    return int(r.number(0, 0));
}

void PostgresStore::clearFailures(const QString& email) {
    const std::lock_guard lock(m_lock);
    Result(m_db, "DELETE FROM failures WHERE lower(email) = lower($1)", {email});
}

int PostgresStore::eventsSince(const QString& key, qint64 since) {
    const std::lock_guard lock(m_lock);
    const Result r(m_db, "SELECT COUNT(*) FROM limit_events WHERE key = $1 AND at > $2",
                   {key, since});
    return int(r.number(0, 0));
}

// Drops this key's events up to and including expired before adding the new one, which keeps the
// table small. The bound matches eventsSince(): with 100 for both, an event at 100 is neither kept
// nor counted.
void PostgresStore::addEvent(const QString& key, qint64 at, qint64 expired) {
    const std::lock_guard lock(m_lock);
    Result(m_db, "DELETE FROM limit_events WHERE key = $1 AND at <= $2", {key, expired});
    Result(m_db, "INSERT INTO limit_events (key, at) VALUES ($1, $2)", {key, at});
}

void PostgresStore::addSuggestion(const Suggestion& g, qint64 at) {
    const std::lock_guard lock(m_lock);
    Result(m_db,
           "INSERT INTO suggestions (at, name, place, phone, mail, text, address) VALUES "
           "($1,$2,$3,$4,$5,$6,$7)",
           {at, g.name, g.place, g.phone, g.mail, g.text, g.address});
}

// The newest is the one with the highest id, whatever its time; with none stored, the result is an
// empty Suggestion.
Suggestion PostgresStore::lastSuggestion() {
    const std::lock_guard lock(m_lock);
    const Result r(m_db, "SELECT name, place, phone, mail, text, address FROM suggestions ORDER "
                         "BY id DESC LIMIT 1");
    if (r.rows() == 0)
        return {};
    return {r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3), r.text(0, 4), r.text(0, 5)};
}

// Column 0 is the time, so the suggestion's fields start at 1 here and not at 0 as in
// lastSuggestion().
QList<std::pair<qint64, Suggestion>> PostgresStore::allSuggestions() {
    const std::lock_guard lock(m_lock);
    const Result r(m_db, "SELECT at, name, place, phone, mail, text, address FROM suggestions "
                         "ORDER BY id");
    QList<std::pair<qint64, Suggestion>> out;
    for (int i = 0; i < r.rows(); ++i)
        out.append(
            {r.number(i, 0),
             {r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4), r.text(i, 5), r.text(i, 6)}});
    return out;
}

} // namespace backupd
