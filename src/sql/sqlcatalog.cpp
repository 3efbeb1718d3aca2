/*
 * Keeps SQLite's view of one or more folders in step with the table files on disk: each usable
 * file is declared as a virtual table in the schema of its folder, and its fields and file status
 * are remembered. A rescan compares a folder's listing with the declared tables, while the cheaper
 * check before a statement looks only at files already declared. CREATE, ALTER and DROP TABLE work
 * on the files themselves, and then the declaration is renewed or removed. All of this shares one
 * list of schemas, with the main folder first, and one SQLite handle that is borrowed and not
 * closed here. A file that cannot be declared is kept aside with its reason, so that a failed
 * statement can be explained.
 */
#include "sql/sqlcatalog.h"
#include "sql/enginepath.h"

#include "sql/dberror.h"
#include "sql/sqlmodule.h"
#include "sql/sqlresults.h"
#include "sql/sqltokens.h"
#include "sql/tableerrortext.h"

#include "dbf/file.h"
#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace store::sql {

namespace {

// Gives the form used as the map key, so that Contract, CONTRACT and contract meet in one entry.
// The cast to unsigned char is needed because std::tolower is undefined for negative char values,
// which bytes above 127 can be.
std::string lower(std::string s) {
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// SQLite cannot bind an identifier as a parameter, so names are quoted into the statement text. An
// inner quote is doubled: a"b becomes "a""b".
std::string quotedName(const std::string& name) {
    std::string out = "\"";
    for (const char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

std::string nativePath(const QString& path) {
    return store::EnginePath(path);
}

// What tells that a table's file changed between statements: its size and modification time (to
// the system's full resolution: a restructure that keeps the size changes the time only, within
// the second).
using Stamp = dbf::FileStatus;

// An empty result is read by checkRegistered as a file that is gone.
std::optional<Stamp> stampOf(const std::string& path) {
    return dbf::File::statusOf(path);
}

// What was true of a file when it was declared. The check before each statement compares the file
// with this to decide whether the declaration still fits.
struct Registered {
    std::string name; // as the file names it
    std::string path;
    // Compared with a fresh read of the header when the stamp differs, which tells a restructure
    // from a mere change of rows.
    std::vector<dbf::FieldDescriptor> fields;
    std::optional<Stamp> stamp;
};

// One folder whose tables are visible under one SQLite schema ("main" or an alias).
struct Schema {
    // "main" or the alias as given to attach; lookups ignore its letter case.
    std::string sqlName;
    QString folder;
    bool scratch = false;                      // writes without journal or sync (work tables)
    std::map<std::string, Registered> tables;  // by lower-case name
    std::map<std::string, std::string> broken; // tables whose file cannot be used, with why
};

// The .dbf files of a folder by lower-case table name (the first one when names differ only
// in letter case).
std::map<std::string, std::pair<std::string, QString>> tableFiles(const QString& folder) {
    std::map<std::string, std::pair<std::string, QString>> out;
    const QDir dir(folder);
    const auto files = dir.entryInfoList({QStringLiteral("*.dbf")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        const QString fileName = info.fileName();
        // Cuts the four characters of the extension, whatever their case: Contract.DBF gives the
        // name Contract and the key contract.
        const std::string name = fileName.left(fileName.size() - 4).toStdString();
        if (!isTableIdentifier(name))
            continue; // not reachable by an SQL name
        // emplace leaves an existing key alone, and the listing is sorted by name, so the choice
        // between names differing only in case does not depend on the order the file system
        // reports.
        out.emplace(lower(name), std::make_pair(name, dir.absoluteFilePath(fileName)));
    }
    return out;
}

} // namespace

struct Catalog::Impl {
    sqlite3* db = nullptr;
    std::vector<Schema> schemas; // main first

    // Being noreturn, it lets functions such as requireSchema end on a call to it without
    // returning a value.
    [[noreturn]] void fail(const std::string& message) const {
        throw DbError(QString::fromStdString(message));
    }

    void exec(const std::string& statement) {
        char* error = nullptr;
        if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The text is copied before sqlite3_free releases SQLite's buffer. That buffer can be
            // null, and then the connection's last error is used.
            const std::string message = error ? error : sqlite3_errmsg(db);
            sqlite3_free(error);
            fail(message);
        }
    }

    // An empty alias, as in an unqualified table name, means the main folder. The pointer leads
    // into the schemas vector, so it must not be kept across an attach or detach.
    Schema* schemaFor(const std::string& alias) {
        for (auto& s : schemas)
            if (alias.empty() ? s.sqlName == "main" : lower(s.sqlName) == lower(alias))
                return &s;
        return nullptr;
    }

    Schema& requireSchema(const std::string& alias) {
        if (Schema* s = schemaFor(alias))
            return *s;
        fail("no attached folder is named " + alias);
    }

    // The name users see in messages: Contract in the main folder, lucru.Contract in a folder
    // attached as lucru.
    std::string displayName(const Schema& s, const std::string& name) const {
        return s.sqlName == "main" ? name : s.sqlName + "." + name;
    }

    // Declares one file to SQLite, and leaves the name in either tables or broken. It does not
    // throw for an unreadable file or a refused declaration: the reason is stored, so one bad file
    // does not stop the rest of a folder from being registered.
    void registerTable(Schema& s, const std::string& name, const std::string& path) {
        const std::string key = lower(name);
        s.broken.erase(key);
        // The stamp is taken before the fields are read. A change that falls in between then shows
        // as a different stamp at the next check, instead of being taken for the state already
        // read.
        Registered r{name, path, {}, stampOf(path)};
        try {
            r.fields = dbf::Table::readFields(path);
        } catch (const std::exception& e) {
            s.broken[key] = store::UserErrorText(e);
            return;
        }
        const std::string statement = "CREATE VIRTUAL TABLE " + quotedName(s.sqlName) + "." +
                                      quotedName(name) + " USING " + ModuleName + "(" +
                                      moduleArguments(path, displayName(s, name), s.scratch) + ")";
        char* error = nullptr;
        if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            s.broken[key] = error ? error : sqlite3_errmsg(db);
            sqlite3_free(error);
            return;
        }
        s.tables[key] = std::move(r);
    }

    // False when SQLite still uses the table (a statement is running over it).
    bool unregister(Schema& s, const std::string& key) {
        const auto it = s.tables.find(key);
        if (it == s.tables.end())
            return true;
        const std::string statement =
            "DROP TABLE " + quotedName(s.sqlName) + "." + quotedName(it->second.name);
        if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        s.tables.erase(it);
        return true;
    }

    // Before every statement: tables whose file vanished or changed its fields are declared
    // again. New files are found by rescan() when a statement names a table not declared yet.
    void checkRegistered() {
        for (auto& s : schemas) {
            // Keys are collected first and handled after the loop, because unregister erases from
            // the map being walked.
            std::vector<std::string> gone, changed;
            for (auto& [key, r] : s.tables) {
                const auto stamp = stampOf(r.path);
                if (!stamp) {
                    gone.push_back(key);
                } else if (stamp != r.stamp) {
                    // A new stamp alone usually means that rows were written. Only different
                    // fields call for a new declaration; otherwise the new stamp is stored and the
                    // header is not read again until the file next changes.
                    std::vector<dbf::FieldDescriptor> fields;
                    try {
                        fields = dbf::Table::readFields(r.path);
                    } catch (const std::exception&) {
                        // The old stamp is kept, so the next statement tries to read the header
                        // again.
                        continue; // the cursor reports the damage
                    }
                    if (fields != r.fields)
                        changed.push_back(key);
                    else
                        r.stamp = stamp;
                }
            }
            for (const auto& key : gone)
                unregister(s, key);
            for (const auto& key : changed) {
                // A copy, since unregister erases the entry it comes from. If SQLite still uses
                // the table, the old entry stays with its old stamp, and the next check finds the
                // difference again.
                const Registered r = s.tables.at(key);
                if (unregister(s, key))
                    registerTable(s, r.name, r.path);
            }
        }
    }

    // Brings one folder's declarations in line with its present files. Tables that already match
    // by key and path are left as they are, so their fields are not compared here; checkRegistered
    // does that.
    void rescan(Schema& s) {
        const auto files = tableFiles(s.folder);
        std::vector<std::string> gone;
        for (const auto& [key, r] : s.tables) {
            const auto it = files.find(key);
            // The path is compared as well as the key, since a file can be replaced by one whose
            // name differs only in letter case.
            if (it == files.end() || nativePath(it->second.second) != r.path)
                gone.push_back(key);
        }
        for (const auto& key : gone)
            unregister(s, key);
        // Forgetting earlier failures gives each broken file another try below, so one that has
        // been repaired becomes usable.
        s.broken.clear();
        for (const auto& [key, file] : files)
            if (!s.tables.count(key))
                registerTable(s, file.first, nativePath(file.second));
    }

    void rescanAll() {
        for (auto& s : schemas)
            rescan(s);
    }

    // The reason a table named in a failed statement cannot be used, when its file exists.
    std::string brokenReason(const std::string& message) const {
        for (const auto& s : schemas)
            for (const auto& [key, why] : s.broken)
                if (lower(message).find(key) != std::string::npos)
                    return why;
        return {};
    }

    // Collects field names over all the schemas, without their tables: a name is included as soon
    // as one registered table has it as a date field.
    std::set<std::string> dateFieldNames() const {
        std::set<std::string> names;
        for (const auto& s : schemas)
            for (const auto& [key, r] : s.tables)
                for (const auto& f : r.fields)
                    if (f.type == dbf::FieldType::Date)
                        names.insert(f.name);
        return names;
    }

    // Looks on the disk rather than in the registered tables, so it also finds files that are new
    // or broken. The name becomes part of a file name pattern, which is why it must pass as an
    // identifier first. Returns an empty string for an unknown alias or an absent file.
    std::string tablePath(const std::string& alias, const std::string& name) {
        if (!isTableIdentifier(name))
            return {};
        Schema* s = schemaFor(alias);
        if (!s)
            return {};
        const QDir dir(s->folder);
        const auto files = dir.entryList({QString::fromStdString(name) + QStringLiteral(".dbf")},
                                         QDir::Files, QDir::Name);
        return files.isEmpty() ? std::string() : nativePath(dir.absoluteFilePath(files.first()));
    }
    // True for ALTER or DROP TABLE of a name that is no table file but one of SQLite's
    // temporary tables: such statements go to SQLite (as do those naming temp.X).
    bool namesTemporaryTable(const QString& text) {
        std::vector<Token> tokens;
        try {
            tokens = tokenize(text.toStdString());
        } catch (const std::invalid_argument&) {
            return false;
        }
        // The shortest statement of interest has three tokens, such as DROP TABLE Tmp. For DROP
        // TABLE IF EXISTS Tmp the loop below moves i from 2 to 4, where the name stands.
        if (tokens.size() < 3 || !(tokens[0].isWord("ALTER") || tokens[0].isWord("DROP")) ||
            !tokens[1].isWord("TABLE"))
            return false;
        std::size_t i = 2;
        while (i < tokens.size() && (tokens[i].isWord("IF") || tokens[i].isWord("EXISTS")))
            ++i;
        if (i >= tokens.size() || !tokens[i].isName() ||
            (i + 1 < tokens.size() && tokens[i + 1].is('.')))
            return false;
        const std::string& name = tokens[i].text;
        // A table file takes precedence over a temporary table of the same name.
        if (!tablePath("", name).empty())
            return false;
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT 1 FROM temp.sqlite_schema WHERE type = 'table' AND "
                           "name = ? COLLATE NOCASE",
                           -1, &raw, nullptr);
        Statement stmt(raw);
        sqlite3_bind_text(raw, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        return sqlite3_step(raw) == SQLITE_ROW;
    }

    void run(const CreateTable& c) {
        Schema& s = requireSchema(c.table.alias);
        if (!tablePath(c.table.alias, c.table.name).empty()) {
            if (c.ifNotExists)
                return;
            fail("table " + displayName(s, c.table.name) + " already exists");
        }
        // The name keeps the letter case written in the statement, and the file goes into the
        // folder of the schema named.
        const std::string path = nativePath(QDir(s.folder).absoluteFilePath(
            QString::fromStdString(c.table.name) + QStringLiteral(".DBF")));
        try {
            dbf::Table::create(path, c.fields);
        } catch (const std::exception& e) {
            fail(store::UserErrorText(e));
        }
        // An entry can remain from a file that was deleted outside this connection; it has to go
        // before the name can be declared again.
        unregister(s, lower(c.table.name));
        registerTable(s, c.table.name, path);
    }

    // Restructures the file while it is not declared to SQLite, then declares it with its new
    // fields. The field names are checked before anything is touched, so a wrong name leaves both
    // file and declaration as they were.
    void run(const AlterTable& a) {
        Schema& s = requireSchema(a.table.alias);
        const std::string path = tablePath(a.table.alias, a.table.name);
        const std::string shown = displayName(s, a.table.name);
        if (path.empty())
            fail("no such table: " + shown);
        try {
            const auto fields = dbf::Table::readFields(path);
            auto has = [&](const std::string& name) {
                for (const auto& f : fields)
                    if (lower(f.name) == lower(name))
                        return true;
                return false;
            };
            for (const auto& name : a.dropped)
                if (!has(name))
                    fail(shown + " has no field " + name);
            // A field may be added under a name that the same statement drops, which replaces it.
            // This works because the drops are carried out before the additions.
            for (const auto& f : a.added)
                if (has(f.name) &&
                    std::find(a.dropped.begin(), a.dropped.end(), f.name) == a.dropped.end())
                    fail(shown + " already has a field " + f.name);
            const std::string key = lower(a.table.name);
            if (!unregister(s, key))
                fail(shown + " is in use by a running statement");
            try {
                if (!a.dropped.empty())
                    dbf::Table::dropFields(path, a.dropped);
                if (!a.added.empty())
                    dbf::Table::addFields(path, a.added);
            } catch (...) {
                // The table must become visible again even when the restructure fails. Registering
                // reads the fields from the file as it now stands.
                registerTable(s, a.table.name, path);
                throw;
            }
            registerTable(s, a.table.name, path);
        } catch (const DbError&) {
            // Messages made by fail are ready for the user and pass unchanged; only other
            // exceptions are turned into text below.
            throw;
        } catch (const std::exception& e) {
            fail(store::UserErrorText(e));
        }
    }

    void run(const DropTable& d) {
        Schema& s = requireSchema(d.table.alias);
        const std::string path = tablePath(d.table.alias, d.table.name);
        if (path.empty()) {
            if (d.ifExists)
                return;
            fail("no such table: " + displayName(s, d.table.name));
        }
        // The declaration goes first, so a table that a running statement uses is refused before
        // its file is touched.
        if (!unregister(s, lower(d.table.name)))
            fail(displayName(s, d.table.name) + " is in use by a running statement");
        if (!QFile::remove(QFile::decodeName(QByteArray::fromStdString(path)))) {
            // The file is still there, so the table is declared again and remains usable after the
            // error.
            registerTable(s, d.table.name, path);
            fail(path + ": the file cannot be deleted");
        }
    }
};

// Scans the folder at once, so its tables are declared before the first statement.
Catalog::Catalog(sqlite3* db, const QString& folder)
    : d(std::make_unique<Impl>()) {
    d->db = db;
    d->schemas.push_back({"main", folder, false, {}, {}});
    d->rescan(d->schemas.front());
}

Catalog::~Catalog() = default;

// The checks come before ATTACH, so a refused alias or folder leaves the connection unchanged.
// main and temp are SQLite's own schema names and cannot be taken.
void Catalog::attach(const std::string& alias, const QString& folder, bool scratch) {
    const QString shown = QString::fromStdString(alias);
    if (!isTableIdentifier(alias) || lower(alias) == "main" || lower(alias) == "temp")
        throw DbError(QStringLiteral("'%1' cannot name an attached folder").arg(shown));
    if (d->schemaFor(alias))
        throw DbError(QStringLiteral("a folder is already attached as %1").arg(shown));
    if (!QFileInfo(folder).isDir())
        throw DbError(QStringLiteral("%1: the folder does not exist").arg(folder));
    // The in-memory database stays empty of rows; it only provides a schema name under which the
    // folder's virtual tables are declared.
    d->exec("ATTACH DATABASE ':memory:' AS " + quotedName(alias));
    d->schemas.push_back({alias, folder, scratch, {}, {}});
    d->rescan(d->schemas.back());
}

void Catalog::detach(const std::string& alias) {
    // Starts after the first schema, so the main folder cannot be detached.
    for (auto it = d->schemas.begin() + 1; it != d->schemas.end(); ++it) {
        if (lower(it->sqlName) == lower(alias)) {
            // If SQLite refuses, exec throws before the erase, and the schema stays listed as it
            // is still attached.
            d->exec("DETACH DATABASE " + quotedName(it->sqlName));
            d->schemas.erase(it);
            return;
        }
    }
    throw DbError(
        QStringLiteral("no attached folder is named %1").arg(QString::fromStdString(alias)));
}

void Catalog::checkRegistered() {
    d->checkRegistered();
}
void Catalog::rescanAll() {
    d->rescanAll();
}
std::string Catalog::brokenReason(const std::string& message) const {
    return d->brokenReason(message);
}
std::set<std::string> Catalog::dateFieldNames() const {
    return d->dateFieldNames();
}
std::string Catalog::tablePath(const std::string& alias, const std::string& name) {
    return d->tablePath(alias, name);
}
bool Catalog::namesTemporaryTable(const QString& statement) {
    return d->namesTemporaryTable(statement);
}
void Catalog::run(const CreateTable& statement) {
    d->run(statement);
}
void Catalog::run(const AlterTable& statement) {
    d->run(statement);
}
void Catalog::run(const DropTable& statement) {
    d->run(statement);
}

} // namespace store::sql
