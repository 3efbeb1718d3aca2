/*
 * Pack and restructures: operations that renumber records or change the record layout, so they
 * need the table to themselves (use lock exclusive, table lock exclusive).
 *
 * Each one first copies the whole file to the table's path + ".bak" with a trailer
 *   "DBFBAK01" + original size (u64)
 * written and flushed only after the copy itself was flushed. Then the table is rewritten in
 * place from that copy (header, records, 0x1A), cut to its new size and flushed, and the copy is
 * emptied and removed; the new header carries the change counter (bytes 16-19) one up and keeps
 * bytes 20-27. The file is never renamed (a rename fails while another program holds it
 * open on Windows). A copy with its trailer found on open means the rewrite was interrupted: it
 * is put back. A copy without the trailer was never finished and the table was never touched.
 *
 * Conversions of changeField: character to character (raw bytes, never re-encoded), number to
 * number, same type and width otherwise. Every record is converted once in a dry run before
 * the copy, so a value that does not fit the new descriptor stops the change with nothing done.
 *
 * Called by the program's weekly pack and its layout upgrade.
 */
#include "dbf/fieldcodec.h"
#include "dbf/locks.h"
#include "dbf/tableimpl.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace dbf {
namespace {

constexpr char kBackupMagic[8] = {'D', 'B', 'F', 'B', 'A', 'K', '0', '1'};
constexpr std::size_t kTrailer = 16;
constexpr std::size_t kChunk = 1u << 20;

// Converts one old record into one new record; false drops the record. Throws DbError.
using Transform = std::function<bool(std::uint32_t index, const char* from, char* to)>;

void discard(const std::string& file) {
    {
        File f(file, File::Access::ReadWrite);
        f.truncate(0);
        f.sync();
    }
    File::remove(file);
}

void copyRange(const File& from, std::uint64_t size, File& to) {
    std::vector<char> buf(std::min<std::uint64_t>(size, kChunk));
    for (std::uint64_t at = 0; at < size;) {
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - at));
        if (from.readAt(at, buf.data(), step) != step) {
            throw DbError(from.path(), "the file is shorter than expected");
        }
        to.writeAt(at, buf.data(), step);
        at += step;
    }
}

void makeBackup(const std::string& path, const File& table, std::uint64_t size) {
    const std::string bp = backupPath(path);
    File b = File::createOrTruncate(bp);
    copyRange(table, size, b);
    b.sync();
    char trailer[kTrailer];
    std::memcpy(trailer, kBackupMagic, 8);
    for (int i = 0; i < 8; ++i) {
        trailer[8 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    b.writeAt(size, trailer, kTrailer);
    b.sync();
    File::syncDirectoryOf(bp);
}

bool upperEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

int findField(const Layout& layout, std::string_view name) {
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        if (upperEqual(layout.fields[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Rewrites the table from its backup copy: `header` (target.headerLength bytes) then every
// record the transform keeps. Caller holds the table exclusively.
void rewrite(TableImpl& d, const Layout& target, std::string header, const Transform& transform,
             bool dryRun) {
    const std::uint32_t count = d.readCount();
    const std::uint64_t size = d.file.size();
    const std::uint32_t from = d.layout.recordLength;
    const std::uint32_t to = target.recordLength;
    std::vector<char> out(to);
    if (dryRun) {
        std::vector<char> in(from);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (d.file.readAt(d.recordOffset(i), in.data(), from) != from) {
                throw DbError(d.path, "the file is shorter than its records");
            }
            transform(i, in.data(), out.data());
        }
        return;
    }

    try {
        makeBackup(d.path, d.file, size);
    } catch (...) {
        File::remove(backupPath(d.path)); // never finished: the table was not touched
        throw;
    }
    // The rewritten header carries the table's change counter, one up, and keeps the other
    // reserved bytes beside it as they were.
    char prefix[kHeaderPrefix] = {};
    if (d.file.readAt(0, prefix, sizeof prefix) == sizeof prefix) {
        std::copy(prefix + kChangeCounterAt + 4, prefix + 28,
                  header.begin() + kChangeCounterAt + 4);
        putChangeCounter(header.data(), changeCounter(prefix) + 1);
    }
    std::uint32_t kept = 0;
    try {
        const File source(backupPath(d.path), File::Access::Read);
        const std::uint32_t perChunk =
            std::max<std::uint32_t>(1, static_cast<std::uint32_t>(kChunk / from));
        std::vector<char> in;
        std::vector<char> written;
        std::uint64_t at = target.headerLength;
        for (std::uint32_t first = 0; first < count; first += perChunk) {
            const std::uint32_t n = std::min(perChunk, count - first);
            in.resize(static_cast<std::size_t>(n) * from);
            if (source.readAt(d.recordOffset(first), in.data(), in.size()) != in.size()) {
                throw DbError(d.path, "the backup copy is shorter than the table");
            }
            written.clear();
            for (std::uint32_t i = 0; i < n; ++i) {
                if (transform(first + i, in.data() + static_cast<std::size_t>(i) * from,
                              out.data())) {
                    written.insert(written.end(), out.begin(), out.end());
                    ++kept;
                }
            }
            d.file.writeAt(at, written.data(), written.size());
            at += written.size();
        }
        const char eof = kEndOfFile;
        d.file.writeAt(at, &eof, 1);
        d.file.truncate(at + 1);
        writeDateAndCount(header.data() + 1, today(), kept);
        d.file.writeAt(0, header.data(), header.size());
        d.file.sync();
    } catch (...) {
        // Put the table back as it was before failing (disk full, a bad value...).
        restoreBackup(d.path, d.file);
        throw;
    }
    discard(backupPath(d.path));
    d.layout = target;
    d.layout.headerCount = kept;
    d.count = kept;
    d.dateStamped = true;
}

// Opens `path` exclusively and applies a layout change built by `plan`.
void restructure(
    const std::string& path,
    const std::function<Layout(const Layout&, std::vector<int>& sources)>& plan,
    const std::function<std::string(std::uint32_t, int, const FieldDescriptor&,
                                    const FieldDescriptor&, const char*, char*)>& convert) {
    Table table(path, OpenMode::Exclusive);
    TableImpl& d = TableAccess::of(table);
    locks::Guard lock(d.file, locks::kTableStart, locks::kTableLength, LockKind::Exclusive);
    std::vector<int> sources; // for each target field, the old field it comes from or -1
    Layout target = plan(d.layout, sources);
    if (target.fields == d.layout.fields) {
        return; // nothing changes
    }
    if (target.fields.size() > 255 || computeOffsets(target) > 65535) {
        throw DbError(path, "the new layout exceeds 255 fields or 65535 bytes per record");
    }
    if (target.version == 0x30 || target.version == 0x31 || target.version == 0x32) {
        target.version = kVersionLevel3; // the rewritten header has no FoxPro extras
    }
    std::string header = buildHeader(target, 0, today());
    const Layout& old = d.layout;
    const Transform transform = [&](std::uint32_t index, const char* in, char* out) {
        out[0] = in[0];
        std::memset(out + 1, ' ', target.recordLength - 1u);
        for (std::size_t i = 0; i < target.fields.size(); ++i) {
            if (sources[i] < 0) {
                continue;
            }
            const auto s = static_cast<std::size_t>(sources[i]);
            const std::string error =
                convert(index, static_cast<int>(s), old.fields[s], target.fields[i],
                        in + old.offsets[s], out + target.offsets[i]);
            if (!error.empty()) {
                throw DbError(path, error);
            }
        }
        return true;
    };
    rewrite(d, target, header, transform, true);
    rewrite(d, target, header, transform, false);
}

std::string copyField(std::uint32_t, int, const FieldDescriptor& from, const FieldDescriptor&,
                      const char* in, char* out) {
    std::memcpy(out, in, static_cast<std::size_t>(from.length));
    return {};
}

std::string convertField(std::uint32_t index, int, const FieldDescriptor& from,
                         const FieldDescriptor& to, const char* in, char* out) {
    const std::string where = " in record " + std::to_string(index + 1);
    const auto width = static_cast<std::size_t>(to.length);
    if (from.type == FieldType::Character && to.type == FieldType::Character) {
        std::size_t n = static_cast<std::size_t>(from.length);
        while (n > 0 && (in[n - 1] == ' ' || in[n - 1] == '\0')) {
            --n;
        }
        if (n > width) {
            return "field " + from.name + where + " holds " + std::to_string(n) +
                   " characters, more than the new width " + std::to_string(to.length);
        }
        std::memcpy(out, in, n);
        std::memset(out + n, ' ', width - n);
        return {};
    }
    const auto numeric = [](FieldType t) {
        return t == FieldType::Numeric || t == FieldType::Float;
    };
    if ((numeric(from.type) && numeric(to.type)) || from.type == to.type) {
        Value v;
        // Texts were copied above: no value passing here depends on the code page.
        if (!codec::decode(from, in, v, CodePage::Cp1250)) {
            return "field " + from.name + where + " holds \"" + codec::shown(from, in) +
                   "\", which is not valid";
        }
        const std::string error = codec::encode(to, v, out, CodePage::Cp1250);
        return error.empty() ? error : error + where;
    }
    return "field " + from.name + " cannot change from type " +
           std::string(1, static_cast<char>(from.type)) + " to " +
           std::string(1, static_cast<char>(to.type));
}

} // namespace

void rewriteTable(TableImpl& d, const Layout& target, std::string header,
                  const RecordTransform& transform) {
    rewrite(d, target, std::move(header), transform, false);
}

void restoreBackup(const std::string& path, File& rw) {
    const std::string bp = backupPath(path);
    if (!File::exists(bp)) {
        return;
    }
    bool complete = false;
    std::uint64_t size = 0;
    {
        const File b(bp, File::Access::Read);
        const std::uint64_t total = b.size();
        char trailer[kTrailer];
        if (total >= kTrailer && b.readAt(total - kTrailer, trailer, kTrailer) == kTrailer &&
            std::memcmp(trailer, kBackupMagic, 8) == 0) {
            for (int i = 0; i < 8; ++i) {
                size |= static_cast<std::uint64_t>(static_cast<unsigned char>(trailer[8 + i]))
                        << (8 * i);
            }
            complete = size == total - kTrailer;
        }
        if (complete) {
            copyRange(b, size, rw);
            rw.truncate(size);
            rw.sync();
        }
    }
    discard(bp);
}

void Table::pack() {
    if (d->mode != OpenMode::Exclusive) {
        throw DbError(d->path, "packing needs the table opened exclusively");
    }
    locks::Guard lock(d->file, locks::kTableStart, locks::kTableLength, LockKind::Exclusive);
    std::string header(d->layout.headerLength, '\0');
    if (d->file.readAt(0, header.data(), header.size()) != header.size()) {
        throw DbError(d->path, "the file was truncated by another program");
    }
    const std::uint32_t length = d->layout.recordLength;
    rewrite(
        *d, d->layout, header,
        [length](std::uint32_t, const char* in, char* out) {
            if (Table::isDeleted(in)) {
                return false;
            }
            std::memcpy(out, in, length);
            return true;
        },
        false);
}

void Table::addFields(const std::string& path, const std::vector<FieldDescriptor>& fields) {
    validateFields(path, fields);
    restructure(
        path,
        [&](const Layout& old, std::vector<int>& sources) {
            Layout target = old;
            for (std::size_t i = 0; i < old.fields.size(); ++i) {
                sources.push_back(static_cast<int>(i));
            }
            for (const FieldDescriptor& f : fields) {
                if (findField(old, f.name) >= 0) {
                    throw DbError(path, "field " + f.name + " already exists");
                }
                target.fields.push_back(f);
                sources.push_back(-1);
            }
            return target;
        },
        copyField);
}

void Table::dropFields(const std::string& path, const std::vector<std::string>& names) {
    restructure(
        path,
        [&](const Layout& old, std::vector<int>& sources) {
            std::vector<bool> drop(old.fields.size(), false);
            for (const std::string& name : names) {
                const int i = findField(old, name);
                if (i < 0) {
                    throw DbError(path, "there is no field " + name + " to drop");
                }
                drop[static_cast<std::size_t>(i)] = true;
            }
            Layout target = old;
            target.fields.clear();
            for (std::size_t i = 0; i < old.fields.size(); ++i) {
                if (!drop[i]) {
                    target.fields.push_back(old.fields[i]);
                    sources.push_back(static_cast<int>(i));
                }
            }
            if (target.fields.empty()) {
                throw DbError(path, "a table cannot lose all its fields");
            }
            return target;
        },
        copyField);
}

void Table::changeField(const std::string& path, std::string_view name,
                        const FieldDescriptor& replacement) {
    restructure(
        path,
        [&](const Layout& old, std::vector<int>& sources) {
            const int at = findField(old, name);
            if (at < 0) {
                throw DbError(path, "there is no field " + std::string(name));
            }
            FieldDescriptor field = replacement;
            if (field.name.empty()) {
                field.name = old.fields[static_cast<std::size_t>(at)].name; // keeps its name
            }
            validateFields(path, {field});
            const int clash = findField(old, field.name);
            if (clash >= 0 && clash != at) {
                throw DbError(path, "field " + field.name + " already exists");
            }
            Layout target = old;
            target.fields[static_cast<std::size_t>(at)] = field;
            for (std::size_t i = 0; i < old.fields.size(); ++i) {
                sources.push_back(static_cast<int>(i));
            }
            return target;
        },
        [](std::uint32_t index, int field, const FieldDescriptor& from, const FieldDescriptor& to,
           const char* in, char* out) {
            if (from == to || (from.type == to.type && from.length == to.length &&
                               from.decimals == to.decimals)) {
                return copyField(index, field, from, to, in, out);
            }
            return convertField(index, field, from, to, in, out);
        });
}

std::vector<FieldDescriptor> Table::readFields(const std::string& path) {
    return Table(path, OpenMode::Read).fields();
}

} // namespace dbf
