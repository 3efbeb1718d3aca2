/*
 * dbf::Table: opening, reading and single-record writes.
 *
 * File layout: header (see header.cpp), then record i at headerLength + i * recordLength, each
 * starting with the deletion flag (' ' live, '*' deleted), then 0x1A after the last record.
 * The records served are min(header count, (file size - header length) / record length), so a
 * header that claims more records than the file holds never produces a torn row.
 *
 * Locks (offsets in locks.cpp): an open table holds the use byte shared (exclusive in Exclusive
 * mode) for its whole life; every write holds the writers' byte (for the call, or from
 * reserveForWriting until the table closes); readRaw takes the records it reads shared, in one
 * range; an update takes its record exclusive and writes the bytes of the fields it is given, no
 * other; an append takes the header exclusive for record + 0x1A + count. Texts are in the code page
 * the language-driver byte names (1250 unless it names 1252). Reads go through pread in chunks of
 * at most 1 MB. A scan of a few fields of wide records (readRawFields) copies just those fields
 * out of a read-only map of the file where the platform maps one, under the same shared lock
 * and after checking that the file still holds the records, so it sees what pread would.
 *
 * Limits: at most 1,000,000,000 records (the record lock range), recordLength <= 65535.
 * Called by the SQL layer (virtual tables) and the program's table maintenance.
 */
#include "dbf/table.h"

#include "dbf/fieldcodec.h"
#include "dbf/locks.h"
#include "dbf/tableimpl.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace dbf {
namespace {

constexpr std::size_t kChunk = 1u << 20;
// Caps what readCount reports and stops append, so a record index stays below this value and can
// be turned into a lock offset.
constexpr std::uint32_t kMaxRecords = 1000000000u;

// Little-endian, whatever the byte order of the machine: bytes 2C 01 00 00 give 300. Each char
// goes through unsigned char first, because a negative char would otherwise spread its sign bits
// over the higher bytes.
std::uint32_t u32(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}

std::uint16_t u16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      (static_cast<unsigned char>(p[1]) << 8));
}

// Gives the noun badValue puts into its message. The return after the switch serves a type that
// has no case of its own.
const char* typeWord(FieldType t) {
    switch (t) {
    case FieldType::Character:
        return "text";
    case FieldType::Numeric:
    case FieldType::Float:
        return "number";
    case FieldType::Date:
        return "date";
    case FieldType::Logical:
        return "logical value";
    }
    return "value";
}

// Finishes whatever an interrupted writer left beside the table before this open reads it.
void recover(TableImpl& d) {
    // The backup is handled under exclusive use of the table, because restoring it overwrites the
    // whole file. An Exclusive open already has that and can restore through its own handle.
    if (File::exists(backupPath(d.path))) {
        if (d.mode == OpenMode::Exclusive) {
            locks::Guard table(d.file, locks::kTableStart, locks::kTableLength,
                               LockKind::Exclusive);
            restoreBackup(d.path, d.file);
        } else {
            // The shared use lock is given up before exclusive use is requested: two programs that
            // both found the backup and both kept their shared lock would block each other.
            d.file.unlock(locks::kUse, 1);
            // Restoring writes to the table, and d.file may have been opened for reading only. So
            // even a Read open needs write access to the file when a backup is found.
            File rw(d.path, File::Access::ReadWrite);
            if (!locks::lockWithin(rw, locks::kUse, 1, LockKind::Exclusive, locks::kOpenWait)) {
                throw DbError(d.path, "the table is being restructured by another program");
            }
            // Looked up again now that the lock is held: while this open waited, another program
            // may have restored the backup or finished its rewrite and removed it.
            if (File::exists(backupPath(d.path))) {
                locks::Guard table(rw, locks::kTableStart, locks::kTableLength,
                                   LockKind::Exclusive);
                restoreBackup(d.path, rw);
            }
            // Closing drops the exclusive use lock, which would otherwise stand in the way of the
            // shared lock that d.file takes back on the next line.
            rw.close();
            if (!locks::lockWithin(d.file, locks::kUse, 1, LockKind::Shared, locks::kOpenWait)) {
                throw DbError(d.path, "the table is in exclusive use by another program", 0, true);
            }
        }
    }
    if (File::exists(journalPath(d.path))) {
        File separate;
        File* rw = &d.file;
        // Rolling back writes to the table, so a table opened for reading gets a second, writable
        // handle for this step; the others use their own.
        if (!d.file.writable()) {
            separate = File(d.path, File::Access::ReadWrite);
            rw = &separate;
        }
        locks::Guard table(*rw, locks::kTableStart, locks::kTableLength, LockKind::Exclusive);
        rollBackJournal(d.path, *rw);
    }
}

// A journal seen while holding a write lock can only be one that a writer which died left
// behind (a live writer holds the table lock for as long as its journal exists): drop the lock,
// undo that batch and tell the caller to start again, or the undo would later erase this write.
bool undoStaleBatch(TableImpl& d, locks::Guard& held) {
    // With no journal the caller keeps its lock and goes on. After true the lock is gone and the
    // record count may have changed, so the caller must start its loop again from the top.
    if (!File::exists(journalPath(d.path))) {
        return false;
    }
    // Released first, because refreshCount calls recover, which asks for the table lock
    // exclusively.
    held.release();
    d.refreshCount();
    return true;
}

} // namespace

// Reads the header prefix afresh and returns the number of usable records, leaving the header's
// own figure in layout.headerCount. With a header of 97 bytes, records of 20, a file of 158 bytes
// and a stated count of 5, the file holds (158 - 97) / 20 = 3, so the result is 3; the division
// drops the final 0x1A. A caller that needs the raw bytes passes `prefix`.
std::uint32_t Table::Impl::readCount(std::string* prefix) {
    char head[kHeaderPrefix];
    if (file.readAt(0, head, sizeof head) != sizeof head) {
        throw DbError(path, "the file was truncated by another program");
    }
    // The field offsets in layout were computed at open. If either length has changed since, they
    // would point into the wrong bytes, so the table object refuses to go on.
    if (u16(head + 8) != layout.headerLength || u16(head + 10) != layout.recordLength) {
        throw DbError(path, "the table was restructured by another program; open it again");
    }
    if (prefix != nullptr) {
        prefix->assign(head, sizeof head);
    }
    layout.headerCount = u32(head + 4);
    const std::uint64_t size = file.size();
    // The comparison comes before the subtraction because both are unsigned: a file shorter than
    // its header would wrap round to a huge count.
    const std::uint64_t held =
        size > layout.headerLength ? (size - layout.headerLength) / layout.recordLength : 0;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>({layout.headerCount, held, kMaxRecords}));
}

// The journal comes first, so the count is not taken from a batch that is about to be undone, and
// it is dealt with before the header lock because recover takes the table lock. The shared header
// lock then keeps out an append, which holds the same byte exclusively.
void Table::Impl::refreshCount() {
    if (File::exists(journalPath(path))) {
        recover(*this);
    }
    locks::Guard header(file, locks::kHeader, 1, LockKind::Shared);
    count = readCount();
}

// Says how many of the wanted records exist from `first` on, and reads the header again only when
// the remembered count is not enough. With count 100, first 90 and wanted 20, only 10 are known,
// so the count is refreshed; if it is now 105, the answer is 15. The test of `first` must come
// first, or count - first could wrap.
std::uint32_t Table::Impl::available(std::uint32_t first, std::uint32_t wanted) {
    if (first >= count || wanted > count - first) {
        refreshCount();
    }
    return first >= count ? 0 : std::min(wanted, count - first);
}

// An index below the remembered count passes without touching the file; only one beyond it costs a
// look at the header, which picks up records appended by others.
void Table::Impl::requireRecord(std::uint32_t index) {
    if (index >= count) {
        refreshCount();
        if (index >= count) {
            throw DbError(path, "there is no record " + std::to_string(index + 1));
        }
    }
}

void Table::Impl::requireWritable(const char* what) const {
    if (mode == OpenMode::Read) {
        throw DbError(path, std::string("the table is open for reading only; cannot ") + what);
    }
}

// Blanks everything after the deletion flag and then encodes all fields. Byte 0 is left to the
// caller.
void Table::Impl::encodeInto(const std::vector<Value>& values, char* record) const {
    std::memset(record + 1, ' ', layout.recordLength - 1u);
    encodeFields(values, {}, record);
}

// `values` needs one entry per field even when only some are written, since both vectors are
// indexed by field number. An empty `which` selects all fields. Fields not selected keep the bytes
// already in `record`, and a value that cannot be encoded throws with the earlier fields already
// filled in, so callers encode into a private buffer.
void Table::Impl::encodeFields(const std::vector<Value>& values, const std::vector<bool>& which,
                               char* record) const {
    const std::size_t n = layout.fields.size();
    if (values.size() != n) {
        throw DbError(path, "a record of this table has " + std::to_string(n) + " fields, " +
                                std::to_string(values.size()) + " values given");
    }
    if (!which.empty() && which.size() != n) {
        throw DbError(path, "a record of this table has " + std::to_string(n) + " fields, " +
                                std::to_string(which.size()) + " named to be written");
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!which.empty() && !which[i]) {
            continue;
        }
        const std::string error =
            codec::encode(layout.fields[i], values[i], record + layout.offsets[i], codePage);
        if (!error.empty()) {
            throw DbError(path, error);
        }
    }
}

// Never copies the deletion flag in byte 0. An empty `which` means the whole record after the
// flag, as in encodeFields.
void Table::Impl::copyFields(const std::vector<bool>& which, const char* from, char* to) const {
    if (which.empty()) {
        std::memcpy(to + 1, from + 1, layout.recordLength - 1u);
        return;
    }
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        if (which[i]) {
            const std::uint32_t at = layout.offsets[i];
            std::memcpy(to + at, from + at, static_cast<std::size_t>(layout.fields[i].length));
        }
    }
}

// Does not return: it always throws. `raw` points at the start of the record, not at the field. A
// negative index leaves the record number out; index 4 is reported as record 5.
void Table::Impl::badValue(int field, const char* raw, std::int64_t index) const {
    const FieldDescriptor& f = layout.fields[static_cast<std::size_t>(field)];
    std::string where = index >= 0 ? " of record " + std::to_string(index + 1) : std::string();
    throw DbError(path, "field " + f.name + where + " holds \"" +
                            codec::shown(f, raw + layout.offsets[static_cast<std::size_t>(field)]) +
                            "\", which is not a valid " + typeWord(f.type));
}

void Table::Impl::lockWriters(std::chrono::milliseconds patience) {
    if (!locks::lockWithin(file, locks::kWriters, 1, LockKind::Exclusive, patience)) {
        throw DbError(path, "the table is in use by another program that is changing it; "
                            "nothing was changed, try again");
    }
}

// Puts today's date in header bytes 1-3, at most once for each open table; an append also sets the
// mark, as it writes the date itself.
void Table::Impl::stampDate() {
    if (dateStamped) {
        return;
    }
    const Today t = today();
    // writeDateAndCount fills three date bytes and four count bytes. Only the first three are used
    // here, so the count of 0 never reaches the file.
    char bytes[7];
    writeDateAndCount(bytes, t, 0);
    locks::Guard header(file, locks::kHeader, 1, LockKind::Exclusive);
    char current[3];
    // The write is skipped when the header already carries today's date.
    if (file.readAt(1, current, 3) != 3 || std::memcmp(current, bytes, 3) != 0) {
        file.writeAt(1, bytes, 3);
    }
    dateStamped = true;
}

// The read, the increment and the write happen under one exclusive header lock; otherwise two
// writers could both read 7 and both store 8, and one change would go unnoticed. Only the four
// counter bytes are written back.
void Table::Impl::bumpCounter() {
    locks::Guard header(file, locks::kHeader, 1, LockKind::Exclusive);
    char prefix[kHeaderPrefix] = {};
    if (file.readAt(0, prefix, sizeof prefix) != sizeof prefix) {
        throw DbError(path, "the file was truncated by another program");
    }
    putChangeCounter(prefix, changeCounter(prefix) + 1);
    file.writeAt(kChangeCounterAt, prefix + kChangeCounterAt, 4);
}

// A stamp whose header bytes were never filled in counts as 0 instead of being read past its end.
std::uint32_t ChangeStamp::counter() const {
    return header.size() >= kHeaderPrefix ? changeCounter(header.data()) : 0;
}

void Table::create(const std::string& path, const std::vector<FieldDescriptor>& fields) {
    validateFields(path, fields);
    Layout layout;
    layout.fields = fields;
    std::string bytes = buildHeader(layout, 0, today());
    bytes.push_back(kEndOfFile);
    // Kept outside the try block, so that a failure to create the file does not lead to the
    // removal of whatever already has that path.
    File file = File::createNew(path);
    try {
        file.writeAt(0, bytes.data(), bytes.size());
        file.sync();
    } catch (...) {
        // Closed before removal, since Windows may refuse to delete a file that is still open.
        file.close();
        File::remove(path);
        throw;
    }
}

// The order matters: the use lock first, then recovery, which may rewrite the file, and only then
// the header, so that the layout and count are taken from the repaired table. Any failure throws
// and no table object comes into being.
Table::Table(const std::string& path, OpenMode mode)
    : d(std::make_unique<Impl>()) {
    d->path = path;
    d->mode = mode;
    d->file = File(path, mode == OpenMode::Read ? File::Access::Read : File::Access::ReadWrite);
    if (mode == OpenMode::Exclusive) {
        if (!locks::lockWithin(d->file, locks::kUse, 1, LockKind::Exclusive,
                               locks::kExclusiveWait)) {
            throw DbError(path, "the table is in use by another program; it cannot be opened "
                                "exclusively");
        }
    } else if (!locks::lockWithin(d->file, locks::kUse, 1, LockKind::Shared, locks::kOpenWait)) {
        throw DbError(path, "the table is in exclusive use by another program", 0, true);
    }
    recover(*d);

    // Held to the end of the constructor, so that the file status, header bytes and count in
    // openStamp belong to one moment, with no append between them.
    locks::Guard header(d->file, locks::kHeader, 1, LockKind::Shared);
    d->openStamp.file = d->file.status();
    const std::uint64_t size = d->openStamp.file.size;
    std::string bytes(kHeaderPrefix, '\0');
    bytes.resize(d->file.readAt(0, bytes.data(), kHeaderPrefix));
    int firstDataByte = -1;
    if (bytes.size() == kHeaderPrefix) {
        const std::size_t length = u16(bytes.data() + 8);
        // The length comes from the file and may be garbage. Out of range, only the prefix is
        // handed on and parseHeader has to judge it.
        if (length > kHeaderPrefix && length <= size) {
            // Asks for one byte more than the header, so that parseHeader can also see the first
            // byte of the record area. The second resize cuts the string to what was really read;
            // if the file ends with the header, firstDataByte stays -1.
            bytes.resize(length + 1);
            bytes.resize(kHeaderPrefix + d->file.readAt(kHeaderPrefix, bytes.data() + kHeaderPrefix,
                                                        length + 1 - kHeaderPrefix));
            if (bytes.size() > length) {
                firstDataByte = static_cast<unsigned char>(bytes[length]);
                bytes.resize(length);
            }
        }
    }
    d->layout = parseHeader(path, bytes, size, firstDataByte);
    d->codePage = codePageOfDriver(d->layout.languageDriver);
    d->count = d->readCount(&d->openStamp.header);
    d->openStamp.records = d->count;
    d->scratch.resize(d->layout.recordLength + 1u);
}

// These are defaulted here, where Impl is a complete type, as the owning pointer needs for
// destroying it.
Table::~Table() = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;

const std::string& Table::path() const {
    return d->path;
}
const std::vector<FieldDescriptor>& Table::fields() const {
    return d->layout.fields;
}
std::uint32_t Table::recordLength() const {
    return d->layout.recordLength;
}
CodePage Table::codePage() const {
    return d->codePage;
}

// Compares without regard to case and returns the first match, or -1. The casts are needed because
// toupper is undefined for negative char values, which letters outside ASCII can be.
int Table::fieldIndex(std::string_view name) const {
    const auto& fields = d->layout.fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i].name;
        if (f.size() == name.size() &&
            std::equal(f.begin(), f.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            })) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Reads the header on each call, so appends by other programs show up. Records marked deleted are
// counted too.
std::uint32_t Table::recordCount() {
    d->refreshCount();
    return d->count;
}

// Any leftover journal is undone first, so the stamp does not describe half a batch. Status,
// header and count are then read under one header lock, which makes the result comparable with
// stampAtOpen.
ChangeStamp Table::changeStamp() {
    if (File::exists(journalPath(d->path))) {
        recover(*d);
    }
    locks::Guard header(d->file, locks::kHeader, 1, LockKind::Shared);
    ChangeStamp stamp;
    stamp.file = d->file.status();
    d->count = d->readCount(&stamp.header);
    stamp.records = d->count;
    return stamp;
}

const ChangeStamp& Table::stampAtOpen() const {
    return d->openStamp;
}

// Fills `buffer` with whole records back to back and returns how many, which is fewer than asked
// near the end of the table and 0 beyond it. Records marked deleted are included.
std::uint32_t Table::readRaw(std::uint32_t first, std::uint32_t count, std::vector<char>& buffer) {
    if (count == 0) {
        buffer.clear();
        return 0;
    }
    const std::uint32_t n = d->available(first, count);
    const std::size_t bytes = static_cast<std::size_t>(n) * d->layout.recordLength;
    buffer.resize(bytes);
    if (n == 0) {
        return 0;
    }
    // Keeps an update, which holds its record exclusively, from being seen half written.
    locks::Guard records(d->file, locks::recordsStart(first, n), n, LockKind::Shared);
    const std::uint64_t start = d->recordOffset(first);
    for (std::size_t done = 0; done < bytes;) {
        const std::size_t step = std::min(kChunk, bytes - done);
        // The count was taken before this lock, so a short read means the file has shrunk since.
        if (d->file.readAt(start + done, buffer.data() + done, step) != step) {
            throw DbError(d->path, "the file was truncated by another program while reading");
        }
        done += step;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const char flag = buffer[static_cast<std::size_t>(i) * d->layout.recordLength];
        if (flag != ' ' && flag != '*') {
            throw DbError(d->path, "record " + std::to_string(first + i + 1) +
                                       " is damaged: it does not start with a deletion flag");
        }
    }
    return n;
}

// Returns the start of a map that reaches at least to `end`, or null. A map that is long enough is
// reused and a shorter one replaced. When mapping fails, viewUnavailable is remembered and later
// scans go straight to readRaw.
const char* Table::Impl::mappedUpTo(std::uint64_t end, const FileStatus& now) {
    if (viewUnavailable || end > now.size) {
        return nullptr;
    }
    if (view == nullptr || view->length < end) {
        view = viewOf(file, now, end);
        viewUnavailable = view == nullptr;
    }
    return view == nullptr ? nullptr : view->bytes;
}

// Records keep their full length and spacing in `buffer`, so the usual field offsets still apply,
// but bytes outside the copied ranges are left as they were. A caller may decode only the fields
// it asked for; rereadWhole fetches the rest.
std::uint32_t Table::readRawFields(std::uint32_t first, std::uint32_t count,
                                   const std::vector<bool>& fields, std::vector<char>& buffer) {
    // The byte ranges to copy of each record: the deletion flag, then the fields asked for,
    // neighbours joined when little lies between them.
    constexpr std::uint32_t kJoinGap = 16;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans{{0u, 1u}};
    std::uint32_t copied = 1;
    for (std::size_t f = 0; f < d->layout.fields.size(); ++f) {
        if (f >= fields.size() || !fields[f]) {
            continue;
        }
        const std::uint32_t at = d->layout.offsets[f];
        const auto length = static_cast<std::uint32_t>(d->layout.fields[f].length);
        auto& last = spans.back();
        // Spans are (start, length). Fields at 1 (10 bytes) and 20 (5 bytes) both join the flag's
        // span, giving (0, 11) and then (0, 25), as 20 is not above 11 + 16. A field at 60 is
        // above 25 + 16 and starts a new span.
        if (at <= last.first + last.second + kJoinGap) {
            last.second = std::max(last.second, at + length - last.first);
        } else {
            spans.emplace_back(at, length);
        }
        copied += length;
    }
    // The map pays only when at most half of the record is wanted: of 100 bytes, 50 go through the
    // map and 51 through readRaw. Joined gaps are not counted.
    if (d->viewUnavailable || copied * 2 > d->layout.recordLength) {
        return readRaw(first, count, buffer);
    }
    if (count == 0) {
        buffer.clear();
        return 0;
    }
    const std::uint32_t n = d->available(first, count);
    const std::uint32_t length = d->layout.recordLength;
    buffer.resize(static_cast<std::size_t>(n) * length);
    if (n == 0) {
        return 0;
    }
    locks::Guard records(d->file, locks::recordsStart(first, n), n, LockKind::Shared);
    const std::uint64_t start = d->recordOffset(first);
    const std::uint64_t end = start + static_cast<std::uint64_t>(n) * length;
    // Under the lock no writer of this engine shortens the file; one that did before is seen
    // here, before a byte of the map past the end is touched.
    const FileStatus now = d->file.status();
    if (now.size < end) {
        throw DbError(d->path, "the file was truncated by another program while reading");
    }
    const char* view = d->mappedUpTo(end, now);
    if (view == nullptr) {
        // readRaw locks the same records itself, so this lock is given up first.
        records.release();
        return readRaw(first, count, buffer);
    }
    const char* from = view + start;
    char* to = buffer.data();
    for (std::uint32_t i = 0; i < n; ++i, from += length, to += length) {
        for (const auto& [at, bytes] : spans) {
            std::memcpy(to + at, from + at, bytes);
        }
        if (to[0] != ' ' && to[0] != '*') {
            throw DbError(d->path, "record " + std::to_string(first + i + 1) +
                                       " is damaged: it does not start with a deletion flag");
        }
    }
    return n;
}

// Completes a record that readRawFields read in part. No lock was held between the two reads, so
// the flag and the fields already used are compared with the new bytes; a difference throws,
// because the caller would otherwise mix two states of one record.
void Table::rereadWhole(std::uint32_t index, const char* partial, const std::vector<bool>& fields,
                        std::vector<char>& whole) {
    if (readRaw(index, 1, whole) != 1) {
        throw DbError(d->path, "the file was truncated by another program while reading");
    }
    bool same = whole[0] == partial[0];
    for (std::size_t f = 0; same && f < d->layout.fields.size() && f < fields.size(); ++f) {
        const std::uint32_t at = d->layout.offsets[f];
        same = !fields[f] || std::memcmp(whole.data() + at, partial + at,
                                         static_cast<std::size_t>(d->layout.fields[f].length)) == 0;
    }
    if (!same) {
        throw DbError(d->path, "a record was changed by another program while it was read "
                               "(record " +
                                   std::to_string(index + 1) + ")");
    }
}

Value Table::decode(const char* rawRecord, int field) const {
    // All ones stands for an unknown record number and leaves it out of the error message. It
    // cannot clash with a real index, which stays below kMaxRecords.
    return decode(rawRecord, field, static_cast<std::uint32_t>(-1));
}

Value Table::decode(const char* rawRecord, int field, std::uint32_t index) const {
    if (field < 0 || static_cast<std::size_t>(field) >= d->layout.fields.size()) {
        throw DbError(d->path, "no field number " + std::to_string(field));
    }
    Value v;
    const auto f = static_cast<std::size_t>(field);
    if (!codec::decode(d->layout.fields[f], rawRecord + d->layout.offsets[f], v, d->codePage)) {
        d->badValue(field, rawRecord,
                    index == static_cast<std::uint32_t>(-1) ? -1
                                                            : static_cast<std::int64_t>(index));
    }
    return v;
}

// Decodes into a Value the caller supplies, so a scan can use the same one again. Errors carry no
// record number.
void Table::decodeInto(const char* rawRecord, int field, Value& out) const {
    if (field < 0 || static_cast<std::size_t>(field) >= d->layout.fields.size()) {
        throw DbError(d->path, "no field number " + std::to_string(field));
    }
    const auto f = static_cast<std::size_t>(field);
    if (!codec::decode(d->layout.fields[f], rawRecord + d->layout.offsets[f], out, d->codePage)) {
        d->badValue(field, rawRecord, -1);
    }
}

// No code page is passed on, so the result is not converted as decode's is. Fields that are not of
// type Character are refused.
std::string_view Table::storedText(const char* rawRecord, int field) const {
    if (field < 0 || static_cast<std::size_t>(field) >= d->layout.fields.size() ||
        d->layout.fields[static_cast<std::size_t>(field)].type != FieldType::Character) {
        throw DbError(d->path, "no text field number " + std::to_string(field));
    }
    const auto f = static_cast<std::size_t>(field);
    return codec::storedText(d->layout.fields[f], rawRecord + d->layout.offsets[f]);
}

// A deleted record is returned with its values and `deleted` set, not skipped. The raw bytes go
// through the table's shared scratch buffer, so two threads must not read through one Table at the
// same time.
Record Table::read(std::uint32_t index) {
    std::vector<char>& raw = d->scratch;
    if (readRaw(index, 1, raw) != 1) {
        throw DbError(d->path, "there is no record " + std::to_string(index + 1) +
                                   " (the table has " + std::to_string(d->count) + ")");
    }
    Record r;
    r.deleted = isDeleted(raw.data());
    r.values.reserve(d->layout.fields.size());
    for (std::size_t i = 0; i < d->layout.fields.size(); ++i) {
        r.values.push_back(decode(raw.data(), static_cast<int>(i), index));
    }
    return r;
}

std::uint32_t Table::append(const std::vector<Value>& values) {
    d->requireWritable("append a record");
    // One byte longer than a record, so that the new record and the 0x1A after it go out in a
    // single write that covers the old mark. Encoding comes before any lock: a bad value throws
    // with the file untouched.
    std::vector<char> record(d->layout.recordLength + 1u);
    record[0] = ' ';
    d->encodeInto(values, record.data());
    record.back() = kEndOfFile;

    for (;;) {
        locks::Guard header(d->file, locks::kHeader, 1, LockKind::Exclusive);
        if (undoStaleBatch(*d, header)) {
            continue;
        }
        std::string prefix;
        // The index is taken under the exclusive header lock, so two programs cannot append to the
        // same place.
        const std::uint32_t index = d->readCount(&prefix);
        if (index >= kMaxRecords) {
            throw DbError(d->path, "the table is full");
        }
        // The record is written before the header counts it. If the program dies in between, the
        // old count still hides the new bytes.
        d->file.writeAt(d->recordOffset(index), record.data(), record.size());
        writeDateAndCount(prefix.data() + 1, today(), index + 1);
        putChangeCounter(prefix.data(), changeCounter(prefix.data()) + 1);
        // A single write covers byte 1 up to the end of the change counter, so date, count and
        // counter change together; with the counter at 16 that is 19 bytes. The bytes between them
        // go back as they were read under this lock.
        d->file.writeAt(1, prefix.data() + 1, kChangeCounterAt + 4 - 1);
        d->count = index + 1;
        d->dateStamped = true;
        return index;
    }
}

void Table::reserveForWriting(std::chrono::milliseconds patience) {
    d->requireWritable("change the table");
    // Exclusive mode already keeps other programs out, and a second call changes nothing. If
    // lockWriters throws, `reserved` stays false and the call can be repeated.
    if (d->mode == OpenMode::Exclusive || d->reserved) {
        return;
    }
    d->lockWriters(patience);
    d->reserved = true;
}

void Table::update(std::uint32_t index, const std::vector<Value>& values,
                   const std::vector<bool>& fields) {
    d->requireWritable("change a record");
    std::vector<char> record(d->layout.recordLength, ' ');
    // Encoded before any lock is taken, so a value that does not fit leaves the file untouched.
    d->encodeFields(values, fields, record.data());
    const WriterScope writer(*d);
    for (;;) {
        // Inside the loop because undoing a stale batch can change the record count, and the index
        // must then be checked again.
        d->requireRecord(index);
        // Done before the record is locked, since it takes and releases the header lock itself.
        d->stampDate();
        locks::Guard lock(d->file, locks::record(index), 1, LockKind::Exclusive);
        if (undoStaleBatch(*d, lock)) {
            continue;
        }
        const std::uint64_t start = d->recordOffset(index);
        if (fields.empty()) {
            // Starts one byte in, so a full update leaves the deletion flag to setDeleted.
            d->file.writeAt(start + 1, record.data() + 1, record.size() - 1);
            // The record lock goes before bumpCounter takes the header lock, so the two are not
            // held together. The counter moves last: whoever sees its new value finds the record
            // already written.
            lock.release();
            d->bumpCounter();
            return;
        }
        // Only the bytes of the fields written change: what others stored in the rest stays.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i]) {
                const std::uint32_t at = d->layout.offsets[i];
                // With a header of 97 bytes and records of 40, index 2 starts at 97 + 80 = 177; a
                // field of 8 bytes at offset 12 is written to 189-196.
                d->file.writeAt(start + at, record.data() + at,
                                static_cast<std::size_t>(d->layout.fields[i].length));
            }
        }
        lock.release();
        d->bumpCounter();
        return;
    }
}

// Changes the flag byte alone, in either direction, so a deleted record keeps its data and can be
// brought back until a pack drops it. The locking and retry steps are those of update.
void Table::setDeleted(std::uint32_t index, bool deleted) {
    d->requireWritable("delete a record");
    const char flag = deleted ? '*' : ' ';
    const WriterScope writer(*d);
    for (;;) {
        d->requireRecord(index);
        d->stampDate();
        locks::Guard lock(d->file, locks::record(index), 1, LockKind::Exclusive);
        if (undoStaleBatch(*d, lock)) {
            continue;
        }
        d->file.writeAt(d->recordOffset(index), &flag, 1);
        lock.release();
        d->bumpCounter();
        return;
    }
}

// Works on a path through a handle of its own, without opening a Table or taking the use lock. A
// DbError while opening, locking or writing becomes false, so the caller must look at the result.
bool Table::clearProductionIndexFlag(const std::string& path) {
    try {
        File file(path, File::Access::ReadWrite);
        const char zero = 0;
        locks::Guard header(file, locks::kHeader, 1, LockKind::Exclusive);
        file.writeAt(28, &zero, 1);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace dbf
