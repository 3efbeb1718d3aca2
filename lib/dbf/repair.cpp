/*
 * Repair of damaged records (see repair.h).
 *
 * The records are the slots of recordLength bytes from the header length on, as many as the
 * file holds whole, whatever the header's count says. A slot passes when its first byte is ' '
 * or '*' and every field decodes as a reader decodes it; the bytes after the last whole slot are
 * the end mark 0x1A, or a torn record that is dropped. The repair writes the header's count to
 * the number of slots (so that the rewrite of restructure.cpp sees them all), then rewrites the
 * table with the slots that pass; that rewrite keeps a copy beside the table until it is done,
 * so an interruption puts the damaged file back, never half of it.
 *
 * Called by the program's table repair and by its start-up check.
 */
#include "dbf/repair.h"

#include "dbf/fieldcodec.h"
#include "dbf/locks.h"
#include "dbf/tableimpl.h"

#include <cstring>

namespace dbf {
namespace {

constexpr std::size_t kChunk = 1u << 20;

// Why the record `raw` fails the checks (raw and number left to the caller); false when it passes.
bool recordProblem(const TableImpl& d, const char* raw, DroppedRecord& problem) {
    using Why = DroppedRecord::Why;
    if (raw[0] != ' ' && raw[0] != '*') {
        problem.why = raw[0] == kEndOfFile ? Why::EndOfFileMark : Why::NoFlag;
        problem.reason = raw[0] == kEndOfFile ? "it starts with the end-of-file mark 0x1A"
                                              : "it does not start with a deletion flag";
        return true;
    }
    Value v;
    for (std::size_t f = 0; f < d.layout.fields.size(); ++f) {
        const FieldDescriptor& field = d.layout.fields[f];
        if (!codec::decode(field, raw + d.layout.offsets[f], v, d.codePage)) {
            problem.why = Why::BadValue;
            problem.field = field.name;
            problem.reason = "field " + field.name + " holds \"" +
                             codec::shown(field, raw + d.layout.offsets[f]) + "\"";
            return true;
        }
    }
    return false;
}

// Caller holds the table lock (shared or exclusive).
TableDamage inspect(TableImpl& d, std::vector<bool>* keep) {
    TableDamage damage;
    char head[kHeaderPrefix];
    if (d.file.readAt(0, head, sizeof head) != sizeof head) {
        throw DbError(d.path, "the file was truncated by another program");
    }
    damage.headerCount = static_cast<std::uint32_t>(static_cast<unsigned char>(head[4])) |
                         static_cast<std::uint32_t>(static_cast<unsigned char>(head[5])) << 8 |
                         static_cast<std::uint32_t>(static_cast<unsigned char>(head[6])) << 16 |
                         static_cast<std::uint32_t>(static_cast<unsigned char>(head[7])) << 24;
    const std::uint64_t size = d.file.size();
    const std::uint32_t length = d.layout.recordLength;
    const std::uint64_t body = size > d.layout.headerLength ? size - d.layout.headerLength : 0;
    const std::uint64_t whole = std::min<std::uint64_t>(body / length, 1000000000u);
    damage.slots = static_cast<std::uint32_t>(whole);
    if (keep != nullptr) {
        keep->assign(damage.slots, false);
    }
    const std::uint32_t perChunk = std::max<std::uint32_t>(1, kChunk / length);
    std::vector<char> buffer;
    for (std::uint32_t first = 0; first < damage.slots; first += perChunk) {
        const std::uint32_t n = std::min(perChunk, damage.slots - first);
        buffer.resize(static_cast<std::size_t>(n) * length);
        if (d.file.readAt(d.recordOffset(first), buffer.data(), buffer.size()) != buffer.size()) {
            throw DbError(d.path, "the file was truncated by another program");
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            const char* raw = buffer.data() + static_cast<std::size_t>(i) * length;
            DroppedRecord problem;
            if (recordProblem(d, raw, problem)) {
                problem.number = std::uint64_t{first} + i + 1;
                problem.raw.assign(raw, length);
                damage.dropped.push_back(std::move(problem));
            } else {
                ++damage.kept;
                if (keep != nullptr) {
                    (*keep)[first + i] = true;
                }
            }
        }
    }
    const std::uint64_t tail = d.recordOffset(damage.slots);
    if (size > tail) {
        std::string rest(static_cast<std::size_t>(size - tail), '\0');
        rest.resize(d.file.readAt(tail, rest.data(), rest.size()));
        if (rest != std::string(1, kEndOfFile)) {
            DroppedRecord torn;
            torn.number = std::uint64_t{damage.slots} + 1;
            torn.why = DroppedRecord::Why::Torn;
            torn.reason = "the file ends inside this record (" + std::to_string(rest.size()) +
                          " of " + std::to_string(length) + " bytes)";
            torn.raw = std::move(rest);
            damage.dropped.push_back(std::move(torn));
        }
    }
    return damage;
}

} // namespace

TableDamage inspectTable(const std::string& path) {
    Table table(path, OpenMode::Read);
    TableImpl& d = TableAccess::of(table);
    locks::Guard lock(d.file, locks::kTableStart, locks::kTableLength, LockKind::Shared);
    return inspect(d, nullptr);
}

TableDamage repairTable(const std::string& path, const std::string& damagedCopy) {
    Table table(path, OpenMode::Exclusive);
    TableImpl& d = TableAccess::of(table);
    locks::Guard lock(d.file, locks::kTableStart, locks::kTableLength, LockKind::Exclusive);
    std::vector<bool> keep;
    TableDamage damage = inspect(d, &keep);
    if (!damage.damaged()) {
        return damage;
    }
    {
        File copy = File::createNew(damagedCopy);
        std::vector<char> chunk(kChunk);
        for (std::uint64_t at = 0;;) {
            const std::size_t got = d.file.readAt(at, chunk.data(), chunk.size());
            if (got == 0) {
                break;
            }
            copy.writeAt(at, chunk.data(), got);
            at += got;
        }
        copy.sync();
    }
    File::syncDirectoryOf(damagedCopy);

    std::string header(d.layout.headerLength, '\0');
    if (d.file.readAt(0, header.data(), header.size()) != header.size()) {
        throw DbError(path, "the file was truncated by another program");
    }
    // Every whole slot is served to the rewrite; it drops the ones that failed.
    char count[4];
    for (int i = 0; i < 4; ++i) {
        count[i] = static_cast<char>((damage.slots >> (8 * i)) & 0xFF);
    }
    d.file.writeAt(4, count, 4);
    d.count = d.readCount();
    const std::uint32_t length = d.layout.recordLength;
    rewriteTable(d, d.layout, header,
                 [&keep, length](std::uint32_t index, const char* in, char* out) {
                     if (!keep[index]) {
                         return false;
                     }
                     std::memcpy(out, in, length);
                     return true;
                 });
    return damage;
}

} // namespace dbf
