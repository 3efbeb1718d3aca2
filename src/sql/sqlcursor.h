#pragma once
// Cursor: one scan of a table file for one statement. It opens the file afresh (or uses the one
// the writing transaction holds), reads records in chunks, and sees the file through the change
// set of the running transaction. Plans: a full
// scan, a lookup by row id, or an equality on one column (within one statement a filtered scan
// the first time, a hash index from the second lookup on; the first lookup of a statement goes
// through the connection's lasting index, see LookupIndexes, unless the running transaction has
// changed the table).

#include "sql/sqlindex.h"
#include "sql/sqltable.h"

#include <memory>

namespace store::sql {

enum Plan { FullScan = 0, RowidLookup = 1, ColumnEquals = 2 };

struct Cursor : sqlite3_vtab_cursor {
    explicit Cursor(VirtualTable* t);

    // The callbacks' work; they throw dbf::DbError, which the module turns into error codes.
    void filter(int idxNum, const char* idxStr, int argc, sqlite3_value** argv);
    void next();
    bool eof() const { return m_eof; }
    std::int64_t rowid() const { return m_rowid; }
    void column(sqlite3_context* ctx, int column);

private:
    // Makes `rowid` current; false when it does not exist. Sequential reads fetch a chunk.
    bool load(std::int64_t rowid, bool sequential);
    dbf::Value value(int column);
    // True when `column` of the current row of a scan comes from the record (not from the
    // change set or an index entry).
    bool inRecord(int column) const;
    // The text key in the table's code page, for a C column; nullopt when the column is not
    // one or the key's bytes would not read back as the key.
    std::optional<std::string> storedTextKey() const;
    bool matches();
    void advanceScan();
    std::shared_ptr<HashIndex> buildIndex();
    void enterMatch();
    // Serves the lookup through the connection's lasting index of the column (building it when
    // the column was looked up before); false when it does not, and the cursor scans.
    bool lookUpLasting();
    void advanceLasting();

    VirtualTable* m_table;
    std::shared_ptr<dbf::Table> m_file;
    std::uint32_t m_recordLength = 0;

    int m_plan = FullScan;
    int m_column = -1;
    std::uint64_t m_colUsed = ~0ULL;
    std::optional<std::string> m_key;
    std::optional<std::string> m_storedKey; // m_key as the file stores it, when it can

    std::uint32_t m_fileRows = 0; // records read from the file
    std::int64_t m_limit = 0;     // end of the row ids seen
    bool m_overlay = false;       // reads through the transaction's change set

    std::vector<char> m_chunk;
    std::uint32_t m_chunkFirst = 0;
    std::uint32_t m_chunkCount = 0;
    // Which fields a sequential chunk holds (see dbf::Table::readRawFields). A statement that
    // names only some fields in colUsed gets those. One that names them all (an UPDATE does,
    // though it reads only what it computes with) reads its first chunk whole and notes the
    // fields asked for (m_learning); later chunks hold those. A field a chunk lacks is read with
    // the record again, whole (checked against the first read), and later chunks hold it too.
    std::vector<bool> m_fieldsToRead;
    bool m_learning = false;
    bool m_chunkRead = false; // a sequential chunk was read since the filter
    std::vector<bool> m_fieldsAsked;
    std::vector<bool> m_chunkFields; // of the chunk held; empty when it holds whole records
    bool m_rawWhole = false;         // m_raw is m_whole, the current record read again whole
    std::vector<char> m_whole;
    // The current record with `column` in it.
    const char* recordWith(int column);

    std::int64_t m_rowid = 0;
    bool m_eof = true;
    const char* m_raw = nullptr;
    const Row* m_row = nullptr;
    // For a record the transaction changed: the fields m_row sets (the others come from m_raw);
    // nullptr or empty when m_row sets them all.
    const std::vector<bool>* m_rowFields = nullptr;

    bool m_lasting = false; // the rows come from m_lastingRows, each read and checked
    std::vector<std::uint32_t> m_lastingRows;

    std::shared_ptr<HashIndex> m_index;
    const std::vector<std::uint32_t>* m_matches = nullptr;
    std::size_t m_matchPos = 0;
    const HashIndex::Entry* m_entry = nullptr;
    dbf::Value m_scratch{std::string()}; // column() decodes record texts here
    dbf::Value m_number;                 // and the other values here
    std::string m_text;                  // a stored ASCII text, terminated for SQLite
};

} // namespace store::sql
