#pragma once
// The state behind dbf::Table (shared by table.cpp, journal.cpp and restructure.cpp) and the
// recovery steps that finish or undo what an interrupted writer left behind.

#include "dbf/codepage.h"
#include "dbf/file.h"
#include "dbf/fileviews.h"
#include "dbf/header.h"
#include "dbf/locks.h"
#include "dbf/table.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dbf {

inline std::string journalPath(const std::string& path) {
    return path + ".jnl";
}
inline std::string backupPath(const std::string& path) {
    return path + ".bak";
}

struct Table::Impl {
    std::string path;
    OpenMode mode = OpenMode::Read;
    File file;
    Layout layout;
    CodePage codePage = CodePage::Cp1250; // of the text fields, from the language driver
    std::uint32_t count = 0; // records served now: min(header count, records the size holds)
    bool dateStamped = false;
    ChangeStamp openStamp; // as the table was opened
    bool reserved = false; // holds the writers' lock until the file closes
    std::vector<char> scratch;
    std::shared_ptr<const FileView> view; // the map mappedUpTo gave last
    bool viewUnavailable = false;         // the platform maps nothing

    std::uint64_t recordOffset(std::uint32_t index) const {
        return layout.headerLength + static_cast<std::uint64_t>(index) * layout.recordLength;
    }
    // Reads the first 32 header bytes and the file size; returns the served record count.
    // Caller holds the header lock (or the table lock).
    std::uint32_t readCount(std::string* prefix = nullptr);
    // Re-reads the count under a shared header lock, first undoing an interrupted batch.
    void refreshCount();
    // How many of `wanted` records from `first` there are, the count read again first when the
    // request reaches past the records known.
    std::uint32_t available(std::uint32_t first, std::uint32_t wanted);
    void requireWritable(const char* what) const;
    // The file mapped at least up to `end`, which the caller has checked the file holds (it is
    // `now`) under a lock that keeps truncations out; nullptr where the platform maps nothing.
    // Valid until the next call or the Table's end.
    const char* mappedUpTo(std::uint64_t end, const FileStatus& now);
    void requireRecord(std::uint32_t index); // throws DbError when the table has no such record
    // Encodes values into `record` (recordLength bytes; byte 0 left alone). Throws DbError.
    void encodeInto(const std::vector<Value>& values, char* record) const;
    // Same for the fields flagged in `which` only (all when it is empty); the bytes of the others
    // are left as they are.
    void encodeFields(const std::vector<Value>& values, const std::vector<bool>& which,
                      char* record) const;
    // Copies the bytes of the fields flagged in `which` (all when empty) from one record image to
    // another; byte 0 (the deletion flag) is never copied.
    void copyFields(const std::vector<bool>& which, const char* from, char* to) const;
    [[noreturn]] void badValue(int field, const char* raw, std::int64_t index) const;
    void stampDate(); // once per open table: today's date in the header
    // Adds one to the change counter, under the header lock (taken here). Called after the
    // bytes of a single-record write are in the file, so a reader that sees the new counter
    // sees the write too.
    void bumpCounter();
    // Takes the writers' lock (see Table::reserveForWriting); throws DbError when another
    // writer keeps it past `patience`.
    void lockWriters(std::chrono::milliseconds patience);
};

// Lets the engine's own files reach the state of a Table.
struct TableAccess {
    using Impl = Table::Impl;
    static Impl& of(Table& table) { return *table.d; }
};
using TableImpl = TableAccess::Impl;

// The writers' lock for one write of a Table that is not reserved already: taken on
// construction, let go at the end of the scope.
class WriterScope {
public:
    explicit WriterScope(TableImpl& d)
        : m_d(d.mode == OpenMode::ReadWrite && !d.reserved ? &d : nullptr) {
        if (m_d != nullptr) {
            m_d->lockWriters(locks::kOpenWait);
        }
    }
    ~WriterScope() {
        if (m_d != nullptr) {
            m_d->file.unlock(locks::kWriters, 1);
        }
    }
    WriterScope(const WriterScope&) = delete;
    WriterScope& operator=(const WriterScope&) = delete;

private:
    TableImpl* m_d;
};

// Undoes a batch left half-written (the journal beside the table); `rw` is open for writing
// and the caller holds the table lock. Removes the journal. No-op when there is none.
void rollBackJournal(const std::string& path, File& rw);
// Puts back the copy a pack or restructure left behind; caller holds the table exclusively.
void restoreBackup(const std::string& path, File& rw);

// Converts one record into one record of `target`; false drops it. Throws DbError.
using RecordTransform = std::function<bool(std::uint32_t index, const char* from, char* to)>;
// Rewrites the table in place, crash-safe (restructure.cpp): `header` (target.headerLength bytes)
// then every record of the served count the transform keeps. Caller holds the table exclusively.
void rewriteTable(TableImpl& d, const Layout& target, std::string header,
                  const RecordTransform& transform);

} // namespace dbf
