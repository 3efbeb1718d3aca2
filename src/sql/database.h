#pragma once
// Database: one SQL connection over a data folder. Every .dbf file of the folder is a table named
// by its file name without the extension (letter case ignored), e.g. Contract, Parcele, Plati2,
// Log. Work tables in other folders are attached under an alias ("alias.Table").
// Every value is bound; table and field names come from code, never from input.
// Dates are bound and returned as QDate (ISO text "YYYY-MM-DD" inside SQL); NULL is an invalid
// QVariant. Throws DbError (store/dberror.h) on every failure.
//
// The dialect is SQLite's (joins of every kind, GROUP BY, subqueries, strftime('%Y', DATAP) for
// the year of a date), with these rules of the tables: C fields read as right-trimmed text and a
// blank one as '' (never NULL); N fields as INTEGER (no decimals, width <= 18) or REAL, blank as
// NULL; D fields as ISO text, blank as NULL; rowid is the record number; deleted records are not
// seen. Writes are checked against the field (length, width, code page 1250, dates), numbers are
// rounded half away from zero to the field's decimals, and a statement that fails changes no row.
// "UPDATE Contract C SET C.SUPRAFT = ..." (alias without AS, qualified targets) is accepted too.
// Each statement reads the files afresh, so rows other installations wrote are seen; equality
// lookups a connection repeats ("WHERE IDCON = ?") go through an index it keeps across
// statements, row numbers only with every row read again, dropped as soon as the table's stamp
// shows a change (see dbf::ChangeStamp): no write of this engine, in any process, leaves it
// stale. An UPDATE writes only the fields it sets, into the record as the file holds it when the
// statement commits: other fields keep their bytes, including what other installations wrote
// meanwhile.
// A statement that writes a table keeps it open from its first read to its commit, so a
// restructure waits for it; one restructured in between fails the statement, which changes
// nothing. It is also the table's only writer meanwhile: statements of other installations
// writing the table wait for its commit (reads do not), so an update computed from values it
// read loses nobody's update. Inside BEGIN ... COMMIT that lasts from the first statement
// writing the table to the end of the transaction. A write that waits longer than the patience
// fails with a message saying the table is in use; inside a transaction the whole transaction
// is then undone and writes nothing.

#include "sql/compactrows.h"
#include "sql/resultset.h"
#include "sql/tablestamp.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>

namespace store {

class Database {
public:
    explicit Database(const QString& dataFolder);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString folder() const;

    // How the tables of an attached folder are written.
    enum class Writes {
        Durable, // every commit whole or not at all, across a crash (the tables' batch journal)
        // No journal, no sync: for a folder of work tables this program made and removes, which
        // nobody reads after a crash; the tables of the data folder are never attached so.
        Scratch
    };
    // Makes the tables of `folder` visible as alias.Name.
    void attach(const QString& alias, const QString& folder, Writes writes = Writes::Durable);
    void detach(const QString& alias);

    // Runs a SELECT and returns all its rows.
    ResultSet query(const QString& sql, const QVariantList& values = {});
    // The same rows as query("SELECT <fields> FROM <table>\n<order>"), read faster: SQLite only
    // orders the row ids, and the values are decoded straight from the records. `order` is empty
    // or "ORDER BY" with fields of the table, each optionally ASC or DESC; anything else (and a
    // table or field that is not a table file's) goes through query() unchanged.
    ResultSet readTable(const QString& table, const QStringList& fields, const QString& order);
    // The same rows held compactly, for a list that keeps a whole table.
    CompactRows readTableCompact(const QString& table, const QStringList& fields,
                                 const QString& order);
    // Runs a SELECT row by row; the callback returns false to stop early. Field names and kinds
    // are in the header (rows empty).
    void forEach(const QString& sql, const QVariantList& values,
                 const std::function<bool(const ResultSet& header, const QVariantList& row)>& f);
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Runs INSERT, UPDATE, DELETE, CREATE TABLE, ALTER TABLE or DROP TABLE; returns the rows
    // changed. CREATE TABLE name (FIELD CHAR(n) | DECIMAL(w,d) | NUMERIC(w,d) | DATE, ...) creates
    // name.DBF in the folder; ALTER TABLE name ADD f TYPE[, ADD ...] / DROP f[, DROP ...]
    // restructures it.
    qint64 execute(const QString& sql, const QVariantList& values = {});
    // True when the statement yields rows (SELECT, VALUES, ... RETURNING), false for the other
    // statements above. Runs nothing; throws DbError when the statement does not compile.
    bool returnsRows(const QString& sql);

    // Says that equality lookups of `field` in `table` ("WHERE IDCON = ?") will repeat on this
    // connection, so that the first one already builds the lasting index that later ones use
    // (otherwise the second one does). Nothing is read now.
    void expectLookups(const QString& table, const QString& field);

    // How long a write waits for another installation writing the same table (15 s unless set).
    void setWritePatience(std::chrono::milliseconds patience);

    // Where a statement writing a table stands: it is about to read the table for the first
    // time, or its reads are done and its changes are about to reach the file.
    enum class WriteMoment { BeforeFirstRead, BeforeWrite };
    // Calls `observer` with the table's name at those moments (an empty function stops it). It
    // runs inside the statement and may use other connections, not this one; it lets tests (and
    // tracing) step in between a statement's reads and its write.
    void setWriteObserver(std::function<void(WriteMoment, const QString& table)> observer);

    // True when the table's file exists in the folder (or the attached folder for "alias.Name").
    bool hasTable(const QString& name) const;
    // Full path of the table's file, as found on disk (any letter case); empty when absent.
    QString tableFile(const QString& name) const;
    // The table's stamp now: its header and file status, read without a scan (the null stamp
    // when the file is absent). Take it before reading the rows it stands for, so that a write
    // in between shows as a change next time. Throws DbError when the file cannot be read.
    TableStamp tableStamp(const QString& name) const;

private:
    template <typename Rows>
    Rows readWhole(const QString& table, const QStringList& fields, const QString& order);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace store
