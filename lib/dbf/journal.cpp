/*
 * Batches written atomically (Table::apply) and the undo journal that makes them so.
 *
 * Journal file: the table's path + ".jnl", written and flushed before the first byte of the
 * table changes, removed after the table is flushed: the removal is the commit. It is not
 * flushed itself (the next batch's journal flushes the folder), so a power cut in that moment
 * may undo the batch just written, whole, never part of it; a journal rolled back is emptied
 * and flushed before it is removed.
 *   "DBFJNL02" ("DBFJNL01")          8 bytes
 *   original file size              u64
 *   entry count                     u32
 *   entries: offset u64, length u32, the bytes that stood there before the batch
 *   checksum of everything above    u64
 *   "DBFJEND1"                      8 bytes
 * The checksum of a "DBFJNL02" journal runs over little-endian 64-bit words (journalWordSum); a
 * "DBFJNL01" journal, as earlier versions wrote, carries the byte-wise FNV-1a 64 (journalFnv1a)
 * and is still played back.
 * The batch's header write adds one to the change counter (header bytes 16-19); undoing the batch
 * puts the old counter back with the rest of the header.
 * Entries hold the header prefix, every existing record the batch rewrites, and the bytes at the
 * old end of the table that appended records overwrite (the 0x1A or whatever stood there).
 * A record the batch leaves byte for byte as it was is neither journalled nor written; a batch
 * that changes no byte writes nothing at all (no journal, no header, no sync). A Scratch batch
 * (work tables) writes no journal and syncs nothing.
 * A journal that fails its checks was cut short before the table was touched and is dropped; a
 * whole one is played back, then the table is cut to its original size: the batch vanishes as
 * a whole. A whole journal that does not fit the table (an original size above the table's, an
 * entry outside the records, a header with other lengths, more bytes than any batch writes: one
 * brought in from elsewhere) is not played back: the table stays as it is and the journal is
 * kept aside (rejectedJournalPath). Opening a table (any process) and the next batch do this under
 * the table lock.
 *
 * Called by Table::apply and by recovery on open (table.cpp).
 */
#include "dbf/fieldcodec.h"
#include "dbf/journalfile.h"
#include "dbf/journalsum.h"
#include "dbf/locks.h"
#include "dbf/tableimpl.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace dbf {
namespace {

constexpr char kMagic[8] = {'D', 'B', 'F', 'J', 'N', 'L', '0', '2'};
constexpr char kMagicBytewise[8] = {'D', 'B', 'F', 'J', 'N', 'L', '0', '1'};
constexpr char kEnd[8] = {'D', 'B', 'F', 'J', 'E', 'N', 'D', '1'};

void putInt(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

std::uint64_t getInt(const char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return v;
}

struct Entry {
    std::uint64_t offset;
    std::string bytes;
};

std::string encodeJournal(std::uint64_t size, const std::vector<Entry>& entries) {
    std::string out(kMagic, sizeof kMagic);
    putInt(out, size, 8);
    putInt(out, entries.size(), 4);
    for (const Entry& e : entries) {
        putInt(out, e.offset, 8);
        putInt(out, e.bytes.size(), 4);
        out += e.bytes;
    }
    putInt(out, journalWordSum({out.data(), out.size()}), 8);
    out.append(kEnd, sizeof kEnd);
    return out;
}

// False when the journal is incomplete or damaged.
bool decodeJournal(const std::string& j, std::uint64_t& size, std::vector<Entry>& entries) {
    if (j.size() < 8 + 8 + 4 + 8 + 8 || std::memcmp(j.data() + j.size() - 8, kEnd, 8) != 0) {
        return false;
    }
    const bool words = std::memcmp(j.data(), kMagic, 8) == 0;
    if (!words && std::memcmp(j.data(), kMagicBytewise, 8) != 0) {
        return false;
    }
    const std::size_t body = j.size() - 16;
    const std::string_view summed(j.data(), body);
    const std::uint64_t sum = words ? journalWordSum(summed) : journalFnv1a(summed);
    if (getInt(j.data() + body, 8) != sum) {
        return false;
    }
    size = getInt(j.data() + 8, 8);
    const std::uint64_t n = getInt(j.data() + 16, 4);
    std::size_t at = 20;
    for (std::uint64_t i = 0; i < n; ++i) {
        if (at + 12 > body) {
            return false;
        }
        const std::uint64_t offset = getInt(j.data() + at, 8);
        const std::uint64_t length = getInt(j.data() + at + 8, 4);
        at += 12;
        if (length > body - at) {
            return false;
        }
        entries.push_back({offset, j.substr(at, length)});
        at += length;
    }
    return at == body;
}

// A record a batch rewrites: as the file holds it when the batch starts, and as it will.
struct Rewrite {
    std::string before, after;
};

// Writes the rewritten records (records of `length` bytes from `start`), each run of neighbours
// with one write.
void writeRuns(File& file, std::uint64_t start, std::uint32_t length,
               const std::map<std::uint32_t, Rewrite>& records) {
    std::string run;
    std::uint32_t first = 0;
    std::uint32_t next = 0;
    const auto flush = [&] {
        if (!run.empty()) {
            file.writeAt(start + std::uint64_t(first) * length, run.data(), run.size());
            run.clear();
        }
    };
    for (const auto& [index, record] : records) {
        if (run.empty() || index != next) {
            flush();
            first = index;
        }
        run += record.after;
        next = index + 1;
    }
    flush();
}

// The existing records (below `count`) that `changes` touch, as the file holds them now (records
// of `length` bytes from `start`), each run of neighbours read with one read: a whole-table
// UPDATE reads the table in a few reads. From `view` (the file mapped past the last of them),
// when there is one, without a read.
std::map<std::uint32_t, Rewrite> readRewritten(const File& file, const char* view,
                                               std::uint64_t start, std::uint32_t length,
                                               const std::vector<Change>& changes,
                                               std::uint32_t count, const std::string& path) {
    std::vector<std::uint32_t> wanted;
    for (const Change& c : changes) {
        if (c.kind != Change::Kind::Append && c.index < count) {
            wanted.push_back(c.index);
        }
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    constexpr std::size_t kMaxRun = 4096; // records per read
    std::map<std::uint32_t, Rewrite> records;
    std::string run;
    for (std::size_t i = 0; i < wanted.size();) {
        std::size_t j = i + 1;
        while (j < wanted.size() && j - i < kMaxRun && wanted[j] == wanted[j - 1] + 1) {
            ++j;
        }
        run.resize((j - i) * length);
        const std::uint64_t at = start + std::uint64_t(wanted[i]) * length;
        if (view != nullptr) {
            run.assign(view + at, run.size());
        } else if (file.readAt(at, run.data(), run.size()) != run.size()) {
            throw DbError(path, "the file was truncated by another program");
        }
        for (std::size_t k = i; k < j; ++k) {
            std::string bytes = run.substr((k - i) * length, length);
            records.emplace_hint(records.end(), wanted[k], Rewrite{bytes, bytes});
        }
        i = j;
    }
    return records;
}

void discardJournal(const std::string& jp) {
    {
        File j(jp, File::Access::ReadWrite);
        j.truncate(0);
        j.sync();
    }
    File::remove(jp);
}

} // namespace

namespace {

// The most a journal of this engine can weigh for a table of `tableSize` bytes: its entries hold
// bytes of the table before the batch (each at most once, and the table only grew since), each
// behind a 12-byte head, and records are at least 2 bytes long.
std::uint64_t largestJournalFor(std::uint64_t tableSize) {
    return 64 + 7 * tableSize;
}

// Why a sound journal cannot be the undo of a batch on the table as it stands now; empty when it
// fits. A batch only grows its table and never changes the header or record length, so every
// entry lies inside the original size, which is not above the table's size now; the first entry
// is the 32-byte header prefix with the same lengths, the others start on a record.
std::string journalMisfit(const File& rw, std::uint64_t originalSize,
                          const std::vector<Entry>& entries) {
    const std::uint64_t now = rw.size();
    char head[kHeaderPrefix];
    if (rw.readAt(0, head, sizeof head) != sizeof head) {
        return "the table is shorter than its header";
    }
    if (originalSize > now) {
        return "its original size " + std::to_string(originalSize) + " is above the table's " +
               std::to_string(now);
    }
    if (entries.empty() || entries.front().offset != 0 ||
        entries.front().bytes.size() != kHeaderPrefix) {
        return "it does not start with the table's header";
    }
    if (std::memcmp(entries.front().bytes.data() + 8, head + 8, 4) != 0) {
        return "it would change the header or record length";
    }
    const std::uint64_t headerLength = getInt(head + 8, 2);
    const std::uint64_t recordLength = getInt(head + 10, 2);
    if (recordLength == 0 || originalSize < headerLength) {
        return "its original size " + std::to_string(originalSize) +
               " does not hold the table's header";
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.offset < headerLength || (e.offset - headerLength) % recordLength != 0 ||
            e.bytes.size() > originalSize || e.offset > originalSize - e.bytes.size()) {
            return "entry " + std::to_string(i + 1) + " (" + std::to_string(e.bytes.size()) +
                   " bytes at " + std::to_string(e.offset) + ") lies outside the table's records";
        }
    }
    return {};
}

// Keeps a journal that playback refused beside the table and removes it from its place.
void setJournalAside(const std::string& path, const std::string& bytes) {
    {
        File aside = File::createOrTruncate(rejectedJournalPath(path));
        aside.writeAt(0, bytes.data(), bytes.size());
        aside.syncData();
    }
    discardJournal(journalPath(path));
}

} // namespace

std::string rejectedJournalPath(const std::string& tablePath) {
    return journalPath(tablePath) + ".rejected";
}

std::string encodeJournalFile(std::uint64_t originalSize,
                              const std::vector<JournalEntry>& entries) {
    std::vector<Entry> sealed;
    sealed.reserve(entries.size());
    for (const JournalEntry& e : entries) {
        sealed.push_back({e.offset, e.bytes});
    }
    return encodeJournal(originalSize, sealed);
}

void rollBackJournal(const std::string& path, File& rw) {
    const std::string jp = journalPath(path);
    if (!File::exists(jp)) {
        return;
    }
    std::string bytes;
    {
        const File j(jp, File::Access::Read);
        if (j.size() > largestJournalFor(rw.size())) {
            // Never read into memory: no batch on this table writes such a journal.
            bytes.resize(std::min<std::uint64_t>(j.size(), 1u << 16));
            bytes.resize(j.readAt(0, bytes.data(), bytes.size()));
            setJournalAside(path, bytes);
            return;
        }
        bytes.resize(j.size());
        bytes.resize(j.readAt(0, bytes.data(), bytes.size()));
    }
    std::uint64_t size = 0;
    std::vector<Entry> entries;
    if (decodeJournal(bytes, size, entries)) {
        if (!journalMisfit(rw, size, entries).empty()) {
            setJournalAside(path, bytes);
            return;
        }
        for (const Entry& e : entries) {
            rw.writeAt(e.offset, e.bytes.data(), e.bytes.size());
        }
        rw.truncate(size);
        rw.sync();
    }
    discardJournal(jp);
}

void Table::apply(const std::vector<Change>& changes, Durability durability) {
    d->requireWritable("write changes");
    if (changes.empty()) {
        return;
    }
    const std::uint32_t length = d->layout.recordLength;
    // Every value is encoded before anything is locked or written.
    std::vector<std::string> images(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Change& c = changes[i];
        if (c.kind == Change::Kind::Append) {
            images[i].assign(length, ' ');
            d->encodeInto(c.values, images[i].data());
        } else if (c.kind == Change::Kind::Update) {
            images[i].assign(length, ' ');
            d->encodeFields(c.values, c.fields, images[i].data());
        }
    }

    const WriterScope writer(*d);
    locks::Guard table(d->file, locks::kTableStart, locks::kTableLength, LockKind::Exclusive);
    rollBackJournal(d->path, d->file); // a batch another process left half-written
    std::string prefix;
    const std::uint32_t count = d->readCount(&prefix);
    const std::uint64_t size = d->file.size();

    // Under the table lock nobody shortens the file, and it holds the records below `count`.
    const char* view =
        count == 0 ? nullptr : d->mappedUpTo(d->recordOffset(count), d->file.status());
    std::map<std::uint32_t, Rewrite> rewritten =
        readRewritten(d->file, view, d->recordOffset(0), length, changes, count, d->path);
    std::string appended;
    std::uint32_t total = count;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Change& c = changes[i];
        if (c.kind == Change::Kind::Append) {
            if (total >= 1000000000u) {
                throw DbError(d->path, "the table is full");
            }
            appended += images[i];
            ++total;
            continue;
        }
        if (c.index >= total) {
            throw DbError(d->path, "there is no record " + std::to_string(c.index + 1));
        }
        char* target = nullptr;
        if (c.index >= count) {
            target = appended.data() + static_cast<std::size_t>(c.index - count) * length;
        } else {
            target = rewritten.at(c.index).after.data();
        }
        if (c.kind == Change::Kind::Update) {
            // The record as the file holds it now, with the bytes of the written fields only.
            d->copyFields(c.fields, images[i].data(), target);
        } else {
            target[0] = '*';
        }
    }

    // A record the batch leaves byte for byte as it is (an UPDATE setting the values already
    // there) is neither journalled nor written; a batch that changes nothing writes nothing at
    // all: no journal, no sync, and the header (date, change counter) stays as it is.
    std::erase_if(rewritten, [](const auto& r) { return r.second.before == r.second.after; });
    if (rewritten.empty() && appended.empty()) {
        d->count = count;
        return;
    }

    const bool journalled = durability == Durability::Journalled;
    const std::uint64_t tail = d->recordOffset(count);
    const std::string jp = journalPath(d->path);
    if (journalled) {
        std::vector<Entry> entries;
        entries.push_back({0, prefix});
        for (auto& [index, record] : rewritten) {
            entries.push_back({d->recordOffset(index), std::move(record.before)});
        }
        if (!appended.empty() && tail < size) {
            std::string old(std::min<std::uint64_t>(size - tail, appended.size() + 1), '\0');
            old.resize(d->file.readAt(tail, old.data(), old.size()));
            entries.push_back({tail, old});
        }
        File j = File::createOrTruncate(jp);
        const std::string bytes = encodeJournal(size, entries);
        j.writeAt(0, bytes.data(), bytes.size());
        j.syncData();
        File::syncDirectoryOf(jp);
    }

    try {
        writeRuns(d->file, d->recordOffset(0), length, rewritten);
        if (!appended.empty()) {
            appended.push_back(kEndOfFile);
            d->file.writeAt(tail, appended.data(), appended.size());
        }
        std::string head = prefix;
        writeDateAndCount(head.data() + 1, today(), total);
        putChangeCounter(head.data(), changeCounter(prefix.data()) + 1);
        d->file.writeAt(1, head.data() + 1, kChangeCounterAt + 4 - 1);
        if (journalled) {
            d->file.syncData();
        }
    } catch (...) {
        if (journalled) {
            rollBackJournal(d->path, d->file);
        }
        throw;
    }
    if (journalled) {
        File::remove(jp);
    }
    d->count = total;
    d->dateStamped = true;
}

} // namespace dbf
