#pragma once
// dbf::Table: one dBASE table file (levels III and IV as other programs write them), read and
// written in place, shared safely with other processes through byte-range locks.
// It knows nothing of SQL or of the program; text crosses this interface as UTF-8.
// An open Table (any mode, in any process) keeps others from opening the file Exclusive, so
// pack() and the restructures fail while any Table of that file is open: open per statement.

#include "dbf/codepage.h"
#include "dbf/error.h"
#include "dbf/field.h"
#include "dbf/locks.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dbf {

struct Record {
    bool deleted = false;
    std::vector<Value> values; // one per field, in field order
};

// One change of a batch written atomically by Table::apply.
struct Change {
    enum class Kind { Append, Update, Delete };
    Change() = default;
    Change(Kind k, std::uint32_t i, std::vector<Value> v, std::vector<bool> f = {})
        : kind(k)
        , index(i)
        , values(std::move(v))
        , fields(std::move(f)) {}
    Kind kind = Kind::Append;
    std::uint32_t index = 0;   // record index for Update and Delete
    std::vector<Value> values; // every field, for Append and Update
    // Update only: the fields it writes (one flag per field); empty writes every field. The
    // bytes of the other fields stay exactly as the file holds them when the batch is written.
    std::vector<bool> fields;
};

// What a reader keeps of a table to tell later, with one header read, whether anyone changed it
// since: the 32 header bytes before the field descriptors and the status of the file.
// Every commit of this engine (an append, update or deletion, a batch, a pack, a restructure) adds
// one to the change counter in header bytes 16-19, which dBASE III+ and IV reserve for their
// multi-user versions. python3-dbf (update, append, delete, pack) and LibreOffice's dBASE driver
// (update, insert, delete) keep those bytes as they find them, and they and python3-dbfread read
// such a table like any other. Their writes do not bump the counter, and an update or a deletion by
// them changes no header byte at all: the file's modification time shows those; appends and packs
// show in the record count, the date and the size too. A file replaced by another (a restore) has
// another file number or status. Modification times on a network share may be coarse: another
// program's write within the tick of the previous change may go unseen until anything of the stamp
// changes again. Writes of this engine are always seen.
struct ChangeStamp {
    std::string header;        // bytes 0-31
    std::uint32_t records = 0; // records served (see Table::recordCount)
    FileStatus file;
    std::uint32_t counter() const;
    bool operator==(const ChangeStamp&) const = default;
};

enum class OpenMode {
    Read,      // shared reader
    ReadWrite, // shared writer: appends and updates take the header and record locks
    Exclusive  // sole user: needed by pack() and the restructures
};

class Table {
public:
    // Creates a new table file (fails when the file exists): version 0x03, code page 1250.
    static void create(const std::string& path, const std::vector<FieldDescriptor>& fields);

    // Opens a table. Throws DbError naming the file when it is missing, damaged or locked.
    explicit Table(const std::string& path, OpenMode mode = OpenMode::Read);
    ~Table();
    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;

    const std::string& path() const;
    const std::vector<FieldDescriptor>& fields() const;
    int fieldIndex(std::string_view name) const; // case-insensitive; -1 when absent
    std::uint32_t recordLength() const;
    // The code page of the text fields, named by the language-driver byte (see codepage.h):
    // texts cross this interface as UTF-8 and are stored in it. New tables are 1250.
    CodePage codePage() const;

    // Records in the file now (re-reads the header, so rows other processes appended are seen).
    std::uint32_t recordCount();

    // The table's stamp now (re-reads the header as recordCount() does). Take it before reading
    // what it stands for: a change made meanwhile then shows as a changed stamp next time.
    ChangeStamp changeStamp();
    // The stamp as this Table found the file when it opened it (no further read).
    const ChangeStamp& stampAtOpen() const;

    Record read(std::uint32_t index);

    // Fast scans: reads up to `count` whole records from `first` into `buffer` (recordLength()
    // bytes each, the deletion flag first) and returns how many were read. Readers never see a
    // record that another process is writing.
    std::uint32_t readRaw(std::uint32_t first, std::uint32_t count, std::vector<char>& buffer);
    // Same, for a scan that reads only the fields flagged in `fields` (by field number): only
    // their bytes and the deletion flag are filled in, the others keep whatever the buffer held.
    // Cheaper than readRaw over wide records of which a few fields are read; the same as
    // readRaw where most of the record is asked for or the platform maps no file.
    std::uint32_t readRawFields(std::uint32_t first, std::uint32_t count,
                                const std::vector<bool>& fields, std::vector<char>& buffer);
    // Record `index` whole, for a scan that read it with readRawFields(fields) and now needs
    // another field: `partial` is that copy. Throws DbError when the flag or a field of `fields`
    // differs (another program wrote the record in between), so that no row is put together
    // from two states of its record.
    void rereadWhole(std::uint32_t index, const char* partial, const std::vector<bool>& fields,
                     std::vector<char>& whole);
    static bool isDeleted(const char* rawRecord) { return rawRecord[0] == '*'; }
    Value decode(const char* rawRecord, int field) const;
    // Same, naming record `index` in the error when the field holds garbage.
    Value decode(const char* rawRecord, int field, std::uint32_t index) const;
    // Same as decode(rawRecord, field), into `out`: when `out` holds text already, a C field
    // reuses that string's storage, so a scan decoding into one Value allocates nothing per row.
    void decodeInto(const char* rawRecord, int field, Value& out) const;
    // The stored bytes of C field `field` (in codePage()), trailing blanks cut: the text
    // decode() gives before its conversion to UTF-8. Throws DbError for a field that is not C.
    std::string_view storedText(const char* rawRecord, int field) const;

    // Makes this Table the table's one writer until it closes (ReadWrite; an Exclusive Table is
    // the only one already): other writers, in any process and through any Table, wait for it;
    // readers do not. What it reads afterwards is every committed change, and nobody else commits
    // before it closes, so a value read, changed and written back through it loses no one's
    // update. Waits up to `patience` for another writer; throws DbError saying that the table
    // is in use when that one keeps it longer. Its own writes below need no second call.
    void reserveForWriting(std::chrono::milliseconds patience = locks::kOpenWait);

    // Single-row writes (ReadWrite or Exclusive); each waits, as reserveForWriting does, for a
    // writer that holds the table. Values that do not fit their field throw DbError
    // before anything is written.
    std::uint32_t append(const std::vector<Value>& values);
    // `fields` flags the fields written (see Change::fields); empty writes every field.
    void update(std::uint32_t index, const std::vector<Value>& values,
                const std::vector<bool>& fields = {});
    void setDeleted(std::uint32_t index, bool deleted);

    // How a batch reaches the disk.
    enum class Durability {
        // Every change reaches the file or none does, also across a crash or a power cut (a
        // journal beside the file lets the next opener undo an interrupted batch; two syncs).
        Journalled,
        // No journal and no sync: a crash may leave part of the batch. Only for a scratch table
        // that its own process made and removes, which nobody reads after a crash.
        Scratch
    };
    // Writes a batch under the table's write lock (after waiting for another writer, as above).
    // Every value is checked before the first byte is written. Records the batch leaves as they
    // are are not written; a batch that changes nothing leaves the file untouched.
    void apply(const std::vector<Change>& changes, Durability durability = Durability::Journalled);

    // Exclusive only: removes deleted records physically.
    void pack();

    // Restructures (take the table exclusively; every row and every other field is kept).
    static void addFields(const std::string& path, const std::vector<FieldDescriptor>& fields);
    static void dropFields(const std::string& path, const std::vector<std::string>& names);
    // `replacement` is the field's whole new descriptor; an empty name keeps the field's name.
    static void changeField(const std::string& path, std::string_view name,
                            const FieldDescriptor& replacement);
    static std::vector<FieldDescriptor> readFields(const std::string& path);

    // Writes 0 at header byte 28 (the production-index flag). False when the file cannot be opened.
    static bool clearProductionIndexFlag(const std::string& path);

private:
    struct Impl;
    friend struct TableAccess; // the engine's own files (pack, restructures, journal)
    std::unique_ptr<Impl> d;
};

} // namespace dbf
