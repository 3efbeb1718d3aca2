/*
 * Runs SQL on an in-memory SQLite connection whose tables are files, served by a registered module
 * and found through a catalog. Ordinary statements pass through Impl::prepare(), which adapts the
 * text and retries once after a rescan, and are then bound and stepped; query(), forEach() and
 * scalar() share stream() for this. execute() hands table statements to the catalog instead.
 * readWhole() reads records straight from the file and uses SQL for sorting or for requests it
 * cannot take itself. Each run sits in a StatementScope, because the tables share one ModuleState.
 */
#include "sql/database.h"
#include "sql/enginepath.h"
#include "sql/tableerrortext.h"
#include "sql/text.h"

#include "sql/dberror.h"
#include "sql/sqlcatalog.h"
#include "sql/sqlddl.h"
#include "sql/sqldialect.h"
#include "sql/sqlmodule.h"
#include "sql/sqlresults.h"
#include "sql/sqlrows.h"
#include "sql/sqltable.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <numeric>
#include <optional>
#include <utility>

namespace store {

using namespace Qt::Literals::StringLiterals;

namespace {

// Marks the start and the end of one statement for the tables (see ModuleState).
class StatementScope {
public:
    explicit StatementScope(sql::ModuleState& s)
        : m_state(s) {
        // An end is signalled first as well, so that work done outside a scope, such as the
        // prepare in returnsRows(), is closed off before this statement begins.
        m_state.endStatement();
    }
    // Runs on exceptions too. Users declare the scope before their statement, so the statement is
    // destroyed before its end is signalled.
    ~StatementScope() { m_state.endStatement(); }
    // A copy would signal the end a second time, possibly in the middle of a statement.
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sql::ModuleState& m_state;
};

} // namespace

struct Database::Impl {
    // The module and the authorizer hold raw pointers to this state and to Impl, so Impl must stay
    // at one address; the unique_ptr in Database sees to that.
    sql::ModuleState state;
    sqlite3* db = nullptr;
    QString folder;
    std::unique_ptr<sql::Catalog> catalog;
    QString writesRefused;    // why statements may not change a table file; empty: they may
    bool writeDenied = false; // the authorizer turned the statement being prepared down

    // Turns down, while writes are refused, any statement that inserts, updates or deletes rows
    // of a table file (temporary tables of the connection stay writable).
    static int authorize(void* self, int action, const char* table, const char*, const char* schema,
                         const char*) {
        // SQLite calls this while it compiles a statement, so a refused write fails before any row
        // is touched.
        auto* impl = static_cast<Impl*>(self);
        if (impl->writesRefused.isEmpty() || table == nullptr ||
            (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE))
            return SQLITE_OK;
        // The catalog knows the main folder by an empty alias, while SQLite calls it "main".
        const std::string alias =
            schema == nullptr || std::string_view(schema) == "main" ? std::string() : schema;
        if (alias == "temp" || impl->catalog->tablePath(alias, table).empty())
            return SQLITE_OK;
        // Tells prepare() who refused, so that it reports the given reason and not SQLite's
        // general message.
        impl->writeDenied = true;
        return SQLITE_DENY;
    }

    ~Impl() {
        // The catalog was given the connection, so it goes first, while that is still open. The
        // state outlives both, as members are destroyed after this body.
        catalog.reset();
        sqlite3_close(db);
    }

    [[noreturn]] void fail(const std::string& message) const {
        throw DbError(QString::fromStdString(message));
    }

    // A step failed. A write that could not have its table in time fails its whole transaction:
    // undone, it writes nothing and lets go of the tables it holds, so that two transactions
    // waiting for each other's tables never wait forever.
    [[noreturn]] void stepFailed() {
        // Copied before the ROLLBACK, which replaces the connection's error text.
        std::string message = sqlite3_errmsg(db);
        // Reading the flag also clears it, so it cannot undo a later transaction. Autocommit being
        // on means that no transaction is open and there is nothing to undo.
        if (std::exchange(state.undoTransaction, false) && !sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            message += " Toata tranzactia a fost anulata.";
        }
        fail(message);
    }

    // Returns a statement ready for binding or throws. The loop runs twice at most: a table not
    // found on the first try may be a file that has appeared since the last scan.
    sql::Statement prepare(const QString& text) {
        catalog->checkRegistered();
        const std::string statement = sql::adaptStatement(text.toStdString());
        for (int attempt = 0;; ++attempt) {
            sqlite3_stmt* stmt = nullptr;
            const char* tail = nullptr;
            writeDenied = false;
            const int rc =
                sqlite3_prepare_v2(db, statement.c_str(), int(statement.size()), &stmt, &tail);
            // Comes before the look at `rc`, because a denial also makes the prepare fail and
            // would otherwise be reported in SQLite's words.
            if (writeDenied) {
                sqlite3_finalize(stmt);
                fail(writesRefused.toStdString());
            }
            if (rc == SQLITE_OK) {
                // Takes ownership before the checks below, so that a throw from them still frees
                // the statement. SQLite reports success with a null statement for blank text or a
                // lone comment.
                sql::Statement result(stmt);
                if (!stmt)
                    fail("the statement is empty");
                // SQLite compiles only the first statement and leaves the rest in `tail`. "SELECT
                // 1;" passes, while "SELECT 1; SELECT 2" is refused, as its second half would be
                // silently skipped.
                if (tail &&
                    std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos)
                    fail("only one statement can be run at a time: " + statement);
                return result;
            }
            const std::string message = sqlite3_errmsg(db);
            if (message.rfind("no such table", 0) == 0) {
                if (attempt == 0) {
                    catalog->rescanAll();
                    continue;
                }
                // The rescan did not help. The catalog may know why the table is unusable, which
                // says more than that it does not exist.
                const std::string why = catalog->brokenReason(message.substr(14));
                if (!why.empty())
                    fail(why);
            }
            fail(message + " in: " + statement.substr(0, 300));
        }
    }

    // Runs a statement, handing each row to f; `header` holds the names and the kinds known so
    // far (a column's kind is settled by its first non-NULL value).
    template <typename F>
    void stream(const QString& text, const QVariantList& values, ResultSet& header, F&& f) {
        StatementScope scope(state);
        auto stmt = prepare(text);
        sql::bind(stmt.get(), CedillaLetters(values));
        const auto dates = sql::dateColumns(stmt.get(), catalog->dateFieldNames());
        const ResultSet h = sql::header(stmt.get(), dates);
        header.names = h.names;
        header.kinds = h.kinds;
        for (;;) {
            const int rc = sqlite3_step(stmt.get());
            if (rc == SQLITE_DONE)
                return;
            if (rc != SQLITE_ROW)
                stepFailed();
            QVariantList row = sql::readRow(stmt.get(), dates);
            // Done before `f` gets the row, because `f` may move it away. If a column's first two
            // rows are NULL and the third holds a number, its kind is Null for two calls and
            // settled from the third.
            for (int i = 0; i < row.size(); ++i)
                if (header.kinds[i] == ColumnKind::Null && std::as_const(row)[i].isValid())
                    header.kinds[i] = sql::kindOf(std::as_const(row)[i]);
            // Stopping early needs no more steps: the statement is freed as it goes out of scope.
            if (!f(header, row))
                return;
        }
    }
};

Database::Database(const QString& dataFolder)
    : d(std::make_unique<Impl>()) {
    d->folder = dataFolder;
    // A connection serves the thread that uses its Database, so SQLite's own locking (one mutex
    // per value read, and one per allocation for the memory statistics) is left out.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); // refused harmlessly once SQLite runs
        return true;
    }();
    (void)configured;
    // SQLite can hand back a connection even when opening fails. `d` is already built, so the
    // throw below still runs ~Impl, which closes it.
    if (sqlite3_open_v2(":memory:", &d->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sql::registerModule(d->db, &d->state) != SQLITE_OK)
        throw DbError(QStringLiteral("the SQL engine cannot start"));
    sqlite3_extended_result_codes(d->db, 1);
    // ORDER BY sorts in memory up to this size (64 MB) before it spills to temporary files; the
    // default (2 MB) already spilled the register's parcel list.
    sqlite3_exec(d->db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    d->catalog = std::make_unique<sql::Catalog>(d->db, dataFolder);
    // Set once the catalog exists, since authorize() looks tables up in it.
    sqlite3_set_authorizer(d->db, &Impl::authorize, d.get());
}

void Database::refuseWrites(const QString& reason) {
    // Takes effect with the next statement, as each call prepares its own. An empty reason allows
    // writes again.
    d->writesRefused = reason;
}

const QString& Database::writesRefused() const {
    return d->writesRefused;
}

// Defined here because the unique_ptr needs the complete Impl to destroy it.
Database::~Database() = default;

QString Database::folder() const {
    return d->folder;
}

void Database::attach(const QString& alias, const QString& folder, Writes writes) {
    d->catalog->attach(alias.toStdString(), folder, writes == Writes::Scratch);
}

void Database::detach(const QString& alias) {
    d->catalog->detach(alias.toStdString());
}

ResultSet Database::query(const QString& sql, const QVariantList& values) {
    ResultSet result;
    d->stream(sql, values, result, [&](const ResultSet&, QVariantList& row) {
        // The row can be moved out, as stream() does not look at it after this call.
        result.rows.append(std::move(row));
        return true;
    });
    return result;
}

namespace {

// The rows a whole-table read gives, made either as a ResultSet or as CompactRows.
template <typename Rows>
struct TableRead;
template <>
struct TableRead<ResultSet> {
    static ResultSet layout(QStringList names, QList<ColumnKind> kinds) {
        ResultSet r;
        r.names = std::move(names);
        r.kinds = std::move(kinds);
        return r;
    }
    static ResultSet from(ResultSet set) { return set; }
};
template <>
struct TableRead<CompactRows> {
    static CompactRows layout(QStringList names, QList<ColumnKind> kinds) {
        return CompactRows(std::move(names), std::move(kinds));
    }
    static CompactRows from(const ResultSet& set) {
        CompactRows rows = CompactRows::fromResultSet(set);
        // The rows are complete at this point, so the spare room left from filling them can be
        // given back.
        rows.squeeze();
        return rows;
    }
};

} // namespace

// Reads whole fields of a table without SQLite handling each value. Whatever it cannot take as it
// stands goes to query() with the equivalent SELECT, so SQLite then gives the answer or the error.
template <typename Rows>
Rows Database::readWhole(const QString& table, const QStringList& fields, const QString& order) {
    // Accepts nothing at all, or plain field names with ASC or DESC. For "ORDER BY nume, data
    // DESC;" group 1 holds "nume, data DESC". An expression, a LIMIT or a qualified name does not
    // match and takes the SQL path.
    static const QRegularExpression orderForm(
        QStringLiteral(R"(^\s*(?:ORDER\s+BY\s+([A-Za-z_]\w*(?:\s+(?:ASC|DESC))?)"
                       R"((?:\s*,\s*[A-Za-z_]\w*(?:\s+(?:ASC|DESC))?)*))?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderField(QStringLiteral(R"(([A-Za-z_]\w*)(?:\s+\w+)?)"));
    const QString statement =
        u"SELECT "_s + fields.join(u", "_s) + u" FROM "_s + table + u"\n"_s + order;
    const QRegularExpressionMatch form = orderForm.match(order);
    const QString path = tableFile(table);
    if (fields.isEmpty() || !form.hasMatch() || path.isEmpty())
        return TableRead<Rows>::from(query(statement));

    std::optional<dbf::Table> file;
    try {
        file.emplace(store::EnginePath(path), dbf::OpenMode::Read);
    } catch (const dbf::DbError& e) {
        throw DbError(TableErrorText(e));
    }
    // A field that takes SQLite's name of the row id would stand in for the record number.
    for (const char* rowidName : {"ROWID", "_ROWID_", "OID"})
        if (file->fieldIndex(rowidName) >= 0)
            return TableRead<Rows>::from(query(statement));
    QStringList names;
    QList<ColumnKind> kinds;
    std::vector<int> columns;
    for (const QString& name : fields) {
        // Something that is not a field of the file, such as an expression or "*", is left to
        // SQLite.
        const int at = file->fieldIndex(name.toStdString());
        if (at < 0)
            return TableRead<Rows>::from(query(statement));
        columns.push_back(at);
        names.append(name);
        // The kinds come from the file's field definitions, so they are known even if the table
        // has no rows, unlike in stream(), where values can settle them.
        kinds.append(sql::kindOfField(file->fields()[std::size_t(at)]));
    }
    // Each term is cut down to its name, "data DESC" to "data", and must be a field of the file.
    for (const QString& term : form.captured(1).split(u',', Qt::SkipEmptyParts))
        if (file->fieldIndex(orderField.match(term.trimmed()).captured(1).toStdString()) < 0)
            return TableRead<Rows>::from(query(statement));

    std::vector<std::int64_t> rowids;
    if (form.captured(1).isEmpty()) {
        // No order: the live records in the file's order, as a scan of the table gives them.
        rowids.resize(file->recordCount());
        // Row ids are record numbers from 0: three records give 0, 1, 2.
        std::iota(rowids.begin(), rowids.end(), std::int64_t(0));
    } else {
        // SQLite sorts only the row ids, which keeps its own ordering rules; the fields are then
        // read from the file in that sequence.
        StatementScope scope(d->state);
        auto stmt = d->prepare(u"SELECT rowid FROM "_s + table + u"\n"_s + order);
        for (;;) {
            const int rc = sqlite3_step(stmt.get());
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                d->fail(sqlite3_errmsg(d->db));
            rowids.push_back(sqlite3_column_int64(stmt.get(), 0));
        }
    }
    Rows result = TableRead<Rows>::layout(std::move(names), std::move(kinds));
    try {
        sql::readRecords(*file, columns, rowids, result);
    } catch (const dbf::DbError& e) {
        throw DbError(TableErrorText(e));
    }
    return result;
}

ResultSet Database::readTable(const QString& table, const QStringList& fields,
                              const QString& order) {
    return readWhole<ResultSet>(table, fields, order);
}

CompactRows Database::readTableCompact(const QString& table, const QStringList& fields,
                                       const QString& order) {
    return readWhole<CompactRows>(table, fields, order);
}

void Database::expectLookups(const QString& table, const QString& field) {
    // Names are stored with the table in lower case and the field in upper case, so the caller's
    // spelling does not matter.
    d->state.expectedLookups.insert({table.toLower().toStdString(), field.toUpper().toStdString()});
}

void Database::forEach(
    const QString& sql, const QVariantList& values,
    const std::function<bool(const ResultSet& header, const QVariantList& row)>& f) {
    ResultSet header;
    d->stream(sql, values, header,
              [&](const ResultSet& h, const QVariantList& row) { return f(h, row); });
}

QVariant Database::scalar(const QString& sql, const QVariantList& values) {
    QVariant out;
    forEach(sql, values, [&](const ResultSet&, const QVariantList& row) {
        if (!row.isEmpty())
            out = row.first();
        // Stops after the first row. No row at all gives an invalid QVariant, just as a NULL in
        // the first column does.
        return false;
    });
    return out;
}

// Takes one of two ways: a statement the table parser recognises is run by the catalog and returns
// 0, and the rest goes to SQLite and returns the number of rows changed.
qint64 Database::execute(const QString& sql, const QVariantList& values) {
    sql::TableStatement table;
    try {
        // A statement that names a temporary table skips the parser, since such tables belong to
        // SQLite and not to the catalog. `table` then stays monostate, which means "not a table
        // statement".
        if (!d->catalog->namesTemporaryTable(sql))
            table = sql::parseTableStatement(sql.toStdString());
    } catch (const std::invalid_argument& e) {
        throw DbError(QString::fromStdString(e.what()));
    }
    if (!std::holds_alternative<std::monostate>(table)) {
        // These statements do not go through prepare(), so the authorizer's refusal has to be
        // repeated here.
        if (!d->writesRefused.isEmpty())
            throw DbError(d->writesRefused);
        if (!values.isEmpty())
            throw DbError(QStringLiteral("table statements take no values: %1").arg(sql));
        StatementScope scope(d->state);
        d->catalog->checkRegistered();
        std::visit(
            [&](const auto& s) {
                // std::visit compiles this for every alternative, so the empty one needs a branch,
                // though it is excluded above.
                if constexpr (!std::is_same_v<std::decay_t<decltype(s)>, std::monostate>)
                    d->catalog->run(s);
            },
            table);
        return 0;
    }
    StatementScope scope(d->state);
    auto stmt = d->prepare(sql);
    sql::bind(stmt.get(), CedillaLetters(values));
    // The running total is compared, not the last count, which SQLite keeps from an earlier
    // statement when this one changes nothing. A total going from 120 to 125 gives 5.
    const sqlite3_int64 before = sqlite3_total_changes64(d->db);
    // Rows that come back are dropped, but must be stepped through for the statement to finish.
    for (;;) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            d->stepFailed();
    }
    return sqlite3_total_changes64(d->db) - before;
}

// Prepares the statement without stepping it, so nothing is changed. Errors in the text, and
// writes being refused, already throw here.
bool Database::returnsRows(const QString& sql) {
    try {
        if (!d->catalog->namesTemporaryTable(sql) &&
            !std::holds_alternative<std::monostate>(sql::parseTableStatement(sql.toStdString())))
            return false;
    } catch (const std::invalid_argument& e) {
        throw DbError(QString::fromStdString(e.what()));
    }
    auto stmt = d->prepare(sql);
    return sqlite3_column_count(stmt.get()) > 0;
}

void Database::setWritePatience(std::chrono::milliseconds patience) {
    d->state.writePatience = patience;
}

void Database::setWriteObserver(std::function<void(WriteMoment, const QString&)> observer) {
    // An empty function must not be wrapped: the wrapper would look set, and calling it would
    // throw.
    if (!observer) {
        d->state.observer = nullptr;
        return;
    }
    d->state.observer = [observer = std::move(observer)](sql::WriteStage stage,
                                                         const std::string& table) {
        // Every stage other than Start is reported as BeforeWrite.
        observer(stage == sql::WriteStage::Start ? WriteMoment::BeforeFirstRead
                                                 : WriteMoment::BeforeWrite,
                 QString::fromStdString(table));
    };
}

bool Database::hasTable(const QString& name) const {
    return !tableFile(name).isEmpty();
}

QString Database::tableFile(const QString& name) const {
    // Splits at the first dot: "arhiva.contracte" is table "contracte" under alias "arhiva", while
    // a name without a dot belongs to the main folder.
    const auto dot = name.indexOf(QLatin1Char('.'));
    const std::string alias = dot < 0 ? std::string() : name.left(dot).toStdString();
    const std::string table = (dot < 0 ? name : name.mid(dot + 1)).toStdString();
    const std::string path = d->catalog->tablePath(alias, table);
    return path.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(path));
}

TableStamp Database::tableStamp(const QString& name) const {
    const QString path = tableFile(name);
    // A table that is not found gives an empty stamp, not an error.
    if (path.isEmpty())
        return {};
    try {
        dbf::Table file(store::EnginePath(path), dbf::OpenMode::Read);
        const dbf::ChangeStamp& stamp = file.stampAtOpen();
        QByteArray bytes = QByteArray::fromStdString(stamp.header);
        // Record count, file identity, size and times follow the header as raw 8-byte numbers in
        // the machine's byte order, so a change in any one of them makes the stamp differ.
        for (const std::uint64_t part :
             {std::uint64_t(stamp.records), stamp.file.device, stamp.file.file, stamp.file.size,
              std::uint64_t(stamp.file.modified), std::uint64_t(stamp.file.changed)})
            bytes.append(reinterpret_cast<const char*>(&part), sizeof part);
        return TableStamp(std::move(bytes));
    } catch (const dbf::DbError& e) {
        throw DbError(TableErrorText(e));
    }
}

} // namespace store
