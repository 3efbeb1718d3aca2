#include "sql/sqlmodule.h"

#include "sql/sqlcursor.h"
#include "sql/sqlindex.h"
#include "sql/sqltable.h"
#include "sql/tableerrortext.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace store::sql {

namespace {

std::string hexEncode(const std::string& s) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "x";
    for (const unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string hexDecode(const char* s) {
    std::string out;
    if (!s || *s != 'x')
        return out;
    ++s;
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (; s[0] && s[1]; s += 2)
        out += char(nibble(s[0]) * 16 + nibble(s[1]));
    return out;
}

VirtualTable* tableOf(sqlite3_vtab* v) {
    return static_cast<VirtualTable*>(v);
}
Cursor* cursorOf(sqlite3_vtab_cursor* c) {
    return static_cast<Cursor*>(c);
}

// Runs a callback body; an exception becomes the table's error message.
template <typename F>
int guarded(VirtualTable* t, F&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    } catch (const std::exception& e) {
        return t->fail(store::UserErrorText(e));
    }
}

std::string quotedName(const std::string& name) {
    std::string out = "\"";
    for (const char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

int connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out,
            char** error) {
    if (argc < 5) {
        *error = sqlite3_mprintf("dbf: the table file is not named");
        return SQLITE_ERROR;
    }
    auto t = std::make_unique<VirtualTable>();
    t->path = hexDecode(argv[3]);
    t->name = hexDecode(argv[4]);
    t->scratch = argc > 5 && std::string_view(argv[5]) == "scratch";
    t->state = static_cast<ModuleState*>(aux);
    try {
        dbf::Table file(t->path, dbf::OpenMode::Read);
        t->fields = file.fields();
        t->codePage = file.codePage();
        t->lastCount = file.recordCount();
    } catch (const std::exception& e) {
        *error = sqlite3_mprintf("%s", store::UserErrorText(e).c_str());
        return SQLITE_ERROR;
    }
    std::string declaration = "CREATE TABLE x(";
    for (std::size_t i = 0; i < t->fields.size(); ++i) {
        t->types.push_back(columnTypeOf(t->fields[i]));
        declaration +=
            (i ? ", " : "") + quotedName(t->fields[i].name) + ' ' + declaredType(t->types.back());
    }
    declaration += ')';
    const int rc = sqlite3_declare_vtab(db, declaration.c_str());
    if (rc != SQLITE_OK) {
        *error = sqlite3_mprintf("%s: the fields cannot be used in SQL (%s)", t->path.c_str(),
                                 sqlite3_errmsg(db));
        return rc;
    }
    t->state->tables.insert(t.get());
    *out = t.release();
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* v) {
    tableOf(v)->state->tables.erase(tableOf(v));
    delete tableOf(v);
    return SQLITE_OK;
}

int bestIndex(sqlite3_vtab* v, sqlite3_index_info* info) {
    VirtualTable* t = tableOf(v);
    const double rows = double(t->lastCount) + 1;
    int rowidTerm = -1;
    int columnTerm = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (c.iColumn < 0) {
            if (rowidTerm < 0)
                rowidTerm = i;
        } else if (columnTerm < 0 && c.iColumn < int(t->fields.size()) &&
                   sqlite3_stricmp(sqlite3_vtab_collation(info, i), "BINARY") == 0) {
            columnTerm = i;
        }
    }
    // SQLite checks every constraint again (omit stays 0): the plan only narrows the rows.
    if (rowidTerm >= 0) {
        info->aConstraintUsage[rowidTerm].argvIndex = 1;
        info->idxNum = RowidLookup;
        info->estimatedCost = 1;
        info->estimatedRows = 1;
        info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    } else if (columnTerm >= 0) {
        info->aConstraintUsage[columnTerm].argvIndex = 1;
        info->idxNum = ColumnEquals | (info->aConstraint[columnTerm].iColumn << 8);
        info->estimatedCost = 10;
        info->estimatedRows = sqlite3_int64(rows / 10) + 1;
    } else {
        info->idxNum = FullScan;
        info->estimatedCost = rows;
        info->estimatedRows = sqlite3_int64(rows);
    }
    info->idxStr = sqlite3_mprintf("%llx", static_cast<unsigned long long>(info->colUsed));
    info->needToFreeIdxStr = 1;
    return SQLITE_OK;
}

int open(sqlite3_vtab* v, sqlite3_vtab_cursor** out) {
    VirtualTable* t = tableOf(v);
    return guarded(t, [&] {
        *out = new Cursor(t);
        return SQLITE_OK;
    });
}

int close(sqlite3_vtab_cursor* c) {
    delete cursorOf(c);
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor* c, int idxNum, const char* idxStr, int argc, sqlite3_value** argv) {
    return guarded(tableOf(c->pVtab), [&] {
        cursorOf(c)->filter(idxNum, idxStr, argc, argv);
        return SQLITE_OK;
    });
}

int next(sqlite3_vtab_cursor* c) {
    return guarded(tableOf(c->pVtab), [&] {
        cursorOf(c)->next();
        return SQLITE_OK;
    });
}

int eof(sqlite3_vtab_cursor* c) {
    return cursorOf(c)->eof() ? 1 : 0;
}

int column(sqlite3_vtab_cursor* c, sqlite3_context* ctx, int i) {
    return guarded(tableOf(c->pVtab), [&] {
        cursorOf(c)->column(ctx, i);
        return SQLITE_OK;
    });
}

int rowid(sqlite3_vtab_cursor* c, sqlite3_int64* out) {
    *out = cursorOf(c)->rowid();
    return SQLITE_OK;
}

int update(sqlite3_vtab* v, int argc, sqlite3_value** argv, sqlite3_int64* newRowid) {
    VirtualTable* t = tableOf(v);
    return guarded(t, [&] {
        if (!t->inTransaction)
            return t->fail(t->name + ": written outside a transaction");
        if (argc == 1) {
            t->changes.erase(sqlite3_value_int64(argv[0]));
            return SQLITE_OK;
        }
        const bool insert = sqlite3_value_type(argv[0]) == SQLITE_NULL;
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL &&
            (insert || sqlite3_value_int64(argv[0]) != sqlite3_value_int64(argv[1])))
            return t->fail(t->name + ": the row id is the record number and cannot be set");
        const int n = argc - 2;
        if (n != int(t->fields.size()))
            return t->fail(t->name + ": wrong number of values");
        Row row;
        row.resize(std::size_t(n));
        // The fields an UPDATE leaves alone come without a value (see Cursor::column): they are
        // not written, so their bytes in the file stay exactly as they are.
        std::vector<bool> written;
        for (int i = 0; i < n; ++i) {
            if (!insert && sqlite3_value_nochange(argv[i + 2])) {
                written.resize(std::size_t(n), true);
                written[std::size_t(i)] = false;
                continue;
            }
            const auto& field = t->fields[std::size_t(i)];
            if (const auto error = fieldValue(argv[i + 2], field, t->codePage, row[std::size_t(i)]))
                return t->fail(t->name + "." + field.name + ": " + *error);
        }
        if (insert)
            *newRowid = t->changes.append(std::move(row));
        else if (!t->changes.update(sqlite3_value_int64(argv[0]), std::move(row), written))
            return t->fail(t->name + ": the row to change no longer exists");
        return SQLITE_OK;
    });
}

void observe(VirtualTable* t, WriteStage stage) {
    if (t->state->observer)
        t->state->observer(stage, t->name);
}

// The transaction keeps the file open (its use lock) until it ends, so a restructure by anyone
// waits for it; a restructure that came first fails the statement before anything is read.
// It is also the table's one writer until then: SQLite begins a table's transaction before the
// first statement writing it reads anything, so its reads see every committed change and no
// other writer commits in between. A writer that keeps the table longer than the patience
// fails the statement and has the whole transaction undone.
int begin(sqlite3_vtab* v) {
    VirtualTable* t = tableOf(v);
    return guarded(t, [&] {
        observe(t, WriteStage::Start);
        auto file = std::make_shared<dbf::Table>(t->path, dbf::OpenMode::ReadWrite);
        t->requireDeclaredFields(*file);
        try {
            file->reserveForWriting(t->state->writePatience);
        } catch (const dbf::DbError&) {
            t->state->undoTransaction = true;
            throw;
        }
        t->changes.reset(file->recordCount());
        t->lastCount = t->changes.baseCount();
        t->savepoints.clear();
        t->held = std::move(file);
        t->inTransaction = true;
        return SQLITE_OK;
    });
}

// Writes the transaction's changes into the file it holds. The connection's lookup indexes
// take in what it wrote when they stood for the file just before: no other writer can have
// committed in between, the transaction keeps them out.
void commitHeld(VirtualTable& t) {
    const std::vector<dbf::Change> changes = t.changes.changes();
    const dbf::ChangeStamp before = t.held->changeStamp();
    t.held->apply(changes,
                  t.scratch ? dbf::Table::Durability::Scratch : dbf::Table::Durability::Journalled);
    const dbf::ChangeStamp after = t.held->changeStamp();
    std::vector<char> record;
    std::uint32_t recordRow = 0;
    const auto keyAt = [&](std::uint32_t row, int column) -> std::optional<std::string> {
        // The key as the file holds it now, as a lookup reads it back.
        if (record.empty() || recordRow != row) {
            if (t.held->readRaw(row, 1, record) != 1)
                throw std::runtime_error(t.name + ": a record just written cannot be read back");
            recordRow = row;
        }
        if (dbf::Table::isDeleted(record.data()))
            return std::nullopt;
        return storedKey(t.held->decode(record.data(), column), t.types[std::size_t(column)]);
    };
    try {
        t.lasting.committed(before, after, changes, keyAt);
    } catch (const std::exception&) {
        // The changes are in the file: a record that cannot be read back costs the indexes
        // (dropped), not the commit; the next lookup scans and reports it.
    }
}

int sync(sqlite3_vtab* v) {
    VirtualTable* t = tableOf(v);
    return guarded(t, [&] {
        if (!t->changes.empty()) {
            observe(t, WriteStage::Commit);
            t->requireDeclaredFields(*t->held);
            commitHeld(*t);
        }
        return SQLITE_OK;
    });
}

int finish(sqlite3_vtab* v) {
    VirtualTable* t = tableOf(v);
    t->inTransaction = false;
    t->held.reset();
    t->changes.reset(0);
    t->savepoints.clear();
    return SQLITE_OK;
}

int savepoint(sqlite3_vtab* v, int level) {
    VirtualTable* t = tableOf(v);
    return guarded(t, [&] {
        t->savepoints.resize(std::size_t(level) + 1);
        t->savepoints[std::size_t(level)] = t->changes;
        return SQLITE_OK;
    });
}

int release(sqlite3_vtab* v, int level) {
    VirtualTable* t = tableOf(v);
    if (std::size_t(level) < t->savepoints.size())
        t->savepoints.resize(std::size_t(level));
    return SQLITE_OK;
}

int rollbackTo(sqlite3_vtab* v, int level) {
    VirtualTable* t = tableOf(v);
    if (std::size_t(level) < t->savepoints.size()) {
        t->changes = t->savepoints[std::size_t(level)];
        t->savepoints.resize(std::size_t(level) + 1);
    }
    return SQLITE_OK;
}

int rename(sqlite3_vtab* v, const char*) {
    return tableOf(v)->fail(tableOf(v)->name + ": a table is renamed by renaming its file");
}

const sqlite3_module module = {
    2,          // iVersion: savepoints
    connect,    // xCreate
    connect,    // xConnect
    bestIndex,  // xBestIndex
    disconnect, // xDisconnect
    disconnect, // xDestroy: dropping the SQL name leaves the file alone
    open,       // xOpen
    close,      // xClose
    filter,     // xFilter
    next,       // xNext
    eof,        // xEof
    column,     // xColumn
    rowid,      // xRowid
    update,     // xUpdate
    begin,      // xBegin
    sync,       // xSync
    finish,     // xCommit
    finish,     // xRollback
    nullptr,    // xFindFunction
    rename,     // xRename
    savepoint,  // xSavepoint
    release,    // xRelease
    rollbackTo, // xRollbackTo
    nullptr,    // xShadowName
};

} // namespace

int registerModule(sqlite3* db, ModuleState* state) {
    return sqlite3_create_module_v2(db, ModuleName, &module, state, nullptr);
}

std::string moduleArguments(const std::string& path, const std::string& name, bool scratch) {
    return hexEncode(path) + ", " + hexEncode(name) + (scratch ? ", scratch" : "");
}

} // namespace store::sql
