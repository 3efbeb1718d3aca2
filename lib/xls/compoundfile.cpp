/*
 * Turns the bytes of a compound file into directory entries with their stream contents, and lays
 * such entries out again as a new file. Reading goes from the header to the FAT, then the
 * directory, the mini stream, the mini FAT and last the streams, because each step needs tables
 * loaded before it. Chains followed on the way are claimed in a SectorOwners, one for the file's
 * sectors and one for the mini sectors. Writing first runs plan(), which numbers sectors from
 * sizes and builds the tables; write() then emits the parts in the order plan() numbered them, so
 * the two must change together.
 */
#include "xls/compoundfile.h"

#include "xls/bytes.h"
#include "xls/error.h"
#include "xls/unicode.h"

#include <algorithm>
#include <cctype>

namespace xls {

namespace {

// These four markers lie above the sector numbers a chain can hold. claim() stops at kEndOfChain;
// the other three fail its range test, so a chain running into a free or table sector is reported
// as pointing past the end.
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
// Stands in for a header cutoff of 0 when reading, and is the cutoff plan() uses and writes
// whatever the file read had.
constexpr std::uint32_t kMiniCutoff = 4096;
constexpr std::size_t kSector = 512;
constexpr std::size_t kMini = 64;
// The literal carries a terminating NUL after its 8 bytes, so both the comparison and the copy
// give the length 8 explicitly.
const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

[[noreturn]] void damaged(const std::string& what) {
    throw XlsError("damaged file: " + what);
}

// Every sector of the file (and every mini sector of the mini stream) belongs to at most one
// chain: the FAT, the directory, the mini FAT, the mini stream or one stream. A sector claimed
// twice means two streams share their bytes, which a hostile file uses to make a reader copy the
// same megabyte thousands of times; it is refused before anything is copied.
class SectorOwners {
public:
    // `space` names where the sectors lie, for messages ("the file", "the mini stream").
    SectorOwners(std::size_t sectors, const char* space)
        : m_space(space)
        , m_owner(sectors, kNobody) {}

    // Claims the chain from `start` in `fat` for `who`: at most `needed` sectors (the chain may go
    // on; its tail is not read), all of them when `needed` is npos.
    std::vector<std::uint32_t> claim(const std::vector<std::uint32_t>& fat, std::uint32_t start,
                                     std::size_t needed, int who) {
        std::vector<std::uint32_t> out;
        std::uint32_t s = start;
        // The end marker has to be tested before the range check below, which would otherwise
        // refuse it. With needed 0 the loop does not run and start is not looked at, so an empty
        // stream may carry any start value.
        while (out.size() < needed && s != kEndOfChain) {
            if (s >= fat.size() || s >= m_owner.size())
                damaged("the sector chain of " + label(who) + " points past the end of " + m_space);
            // Tested before the general ownership check, so a chain that meets itself is reported
            // as a loop and not as sharing a sector with itself. Since each step marks a sector
            // nobody owned, the walk ends after at most m_owner.size() steps.
            if (m_owner[s] == who)
                damaged("the sector chain of " + label(who) + " loops");
            if (m_owner[s] != kNobody)
                damaged(label(m_owner[s]) + " and " + label(who) + " share sector " +
                        std::to_string(s) + " of " + m_space);
            m_owner[s] = who;
            out.push_back(s);
            s = fat[s];
        }
        // With npos the chain is read to its end marker and has no expected length to compare
        // with.
        if (needed != std::string::npos && out.size() < needed)
            damaged(label(who) + " is shorter than its size");
        return out;
    }
    // Marks a FAT or DIFAT sector, which is found through a list and not through a FAT chain.
    // Marking them before any claim() makes a later chain that runs into one fail as shared.
    void claimOne(std::uint32_t s, int who) {
        if (s < m_owner.size())
            m_owner[s] = who;
    }

    // Owners: the parts below, then stream i of the directory as kStream + i.
    enum : int { kNobody = -1, kFat, kDirectory, kMiniFat, kMiniStream, kStream };
    std::vector<std::string> streamNames; // by directory index

private:
    std::string label(int who) const {
        switch (who) {
        case kFat:
            return "the FAT";
        case kDirectory:
            return "the directory";
        case kMiniFat:
            return "the mini FAT";
        case kMiniStream:
            return "the mini stream";
        default:
            break;
        }
        // Undoes kStream + i. The names are filled in once read() has gone through the directory;
        // until then, or for an index out of range, the label is "?".
        const auto i = static_cast<std::size_t>(who - kStream);
        return "stream \"" + (i < streamNames.size() ? streamNames[i] : std::string("?")) + "\"";
    }

    std::string m_space;
    std::vector<int> m_owner;
};

// Gives access to the sectors of one file by number and by chain. It keeps a view, so the caller's
// bytes must outlive it. The constructor checks the header and loads the FAT, after which chains
// can be followed.
class Reader {
public:
    explicit Reader(std::string_view file)
        : m_file(file) {
        // The length test comes first because the header fields read below and in readFat() lie at
        // fixed offsets within the first 512 bytes.
        if (file.size() < 512 || file.substr(0, 8) != std::string_view(kSignature, 8))
            damaged("not a compound file");
        std::uint16_t shift = get16(file.data() + 30);
        if (shift != 9 && shift != 12)
            damaged("bad sector size in the compound file header");
        m_sectorSize = std::size_t(1) << shift;
        // The header takes up one whole sector, and a partial sector at the end still counts. For
        // 1300 bytes and 512-byte sectors, 788 bytes follow the header, which makes 2 sectors, the
        // second holding 276 bytes. min() keeps the subtraction from wrapping when the file is
        // shorter than one 4096-byte sector.
        std::size_t past = file.size() - std::min(file.size(), m_sectorSize);
        m_sectorCount = (past + m_sectorSize - 1) / m_sectorSize;
        m_major = get16(file.data() + 26);
        readFat();
    }

    // Sector 0 starts after the header sector, hence the + 1. The view can be shorter than
    // m_sectorSize for the last sector of the file, so callers must check the length before
    // reading at fixed offsets.
    std::string_view sector(std::uint32_t s) const {
        if (s >= m_sectorCount)
            damaged("sector number past the end of the compound file");
        std::size_t off = (std::size_t(s) + 1) * m_sectorSize;
        return m_file.substr(off, std::min(m_sectorSize, m_file.size() - off));
    }

    // The bytes the file can hold in its sectors: no stream can be longer.
    std::uint64_t capacity() const { return std::uint64_t(m_sectorCount) * m_sectorSize; }

    // Reads `size` bytes of the chain from `start`, claimed for `who`.
    std::string readChain(std::uint32_t start, std::uint64_t size, int who) {
        std::string out;
        if (size == 0)
            return out;
        const auto needed = static_cast<std::size_t>((size + m_sectorSize - 1) / m_sectorSize);
        auto sectors = owners.claim(m_fat, start, needed, who);
        out.reserve(size);
        for (auto s : sectors) {
            auto data = sector(s);
            out.append(data.substr(0, std::min<std::size_t>(data.size(), size - out.size())));
        }
        // Reached when the chain has enough sectors but the file's cut-off last sector supplied
        // too few bytes.
        if (out.size() < size)
            damaged("the compound file is truncated");
        return out;
    }

    std::vector<std::uint32_t> m_fat;
    std::size_t m_sectorSize = 512;
    std::size_t m_sectorCount = 0;
    std::uint16_t m_major = 3;
    // Starts with no sectors because the count is unknown until the header is read; readFat()
    // replaces it with one of the right size.
    SectorOwners owners{0, "the file"};

private:
    void readFat() {
        const char* h = m_file.data();
        std::uint32_t fatSectors = get32(h + 44);
        std::uint32_t difatStart = get32(h + 68);
        std::uint32_t difatCount = get32(h + 72);
        // Checked before the lists are built, so the count in the header cannot make them grow
        // beyond what the file's own sectors account for.
        if (fatSectors > m_sectorCount)
            damaged("the FAT is larger than the file");
        owners = SectorOwners(m_sectorCount, "the file");
        std::vector<std::uint32_t> fatList;
        // The header holds the first 109 FAT sector numbers; further ones come from the DIFAT
        // sectors followed below.
        for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i)
            fatList.push_back(get32(h + 76 + 4 * i));
        std::uint32_t d = difatStart;
        std::uint32_t steps = 0;
        const std::size_t perSector = m_sectorSize / 4;
        while (fatList.size() < fatSectors) {
            // These sectors are not checked for loops through their owners, so the step count ends
            // a circular chain: it may not exceed the header's count by more than one, nor the
            // number of sectors in the file.
            if (d == kEndOfChain || d == kFree || ++steps > difatCount + 1 || steps > m_sectorCount)
                damaged("the DIFAT chain is broken");
            auto data = sector(d);
            if (data.size() < m_sectorSize)
                damaged("the DIFAT is truncated");
            owners.claimOne(d, SectorOwners::kFat);
            for (std::size_t i = 0; i + 1 < perSector && fatList.size() < fatSectors; ++i)
                fatList.push_back(get32(data.data() + 4 * i));
            // The last 4 bytes of a DIFAT sector link to the next one, which is why the loop above
            // stops one entry early: 127 numbers in a 512-byte sector.
            d = get32(data.data() + 4 * (perSector - 1));
        }
        m_fat.reserve(fatList.size() * perSector);
        for (auto s : fatList) {
            auto data = sector(s);
            owners.claimOne(s, SectorOwners::kFat);
            // A FAT sector cut off by the end of the file is filled up with kFree, so entry
            // numbers stay aligned and a chain that reaches a lost entry is refused by claim().
            for (std::size_t i = 0; i < perSector; ++i)
                m_fat.push_back(4 * i + 4 <= data.size() ? get32(data.data() + 4 * i) : kFree);
        }
        // Sectors past the end of the file are not reachable.
        if (m_fat.size() > m_sectorCount)
            m_fat.resize(m_sectorCount);
    }

    std::string_view m_file;
};

} // namespace

// The length at offset 64 counts bytes and is capped at the 64 bytes of the name field, so a
// larger value cannot take in the fields behind it. Trailing NULs are dropped, since comparisons
// in stream() would otherwise fail on them.
std::string CompoundFile::Entry::name() const {
    std::uint16_t len = get16(raw.data() + 64);
    len = std::min<std::uint16_t>(len, 64);
    std::u16string n = decodeBiffChars(std::string_view(raw.data(), len), true);
    while (!n.empty() && n.back() == 0)
        n.pop_back();
    return utf16ToUtf8(n);
}

int CompoundFile::Entry::type() const {
    return static_cast<unsigned char>(raw[66]);
}

// Any damage ends in an XlsError, so the caller gets a complete CompoundFile or none. Entries keep
// their directory order, because the links inside the raw entries refer to positions in it.
CompoundFile CompoundFile::read(std::string_view file) {
    Reader r(file);
    const char* h = file.data();
    std::uint32_t dirStart = get32(h + 48);
    std::uint32_t miniFatStart = get32(h + 60);
    std::uint32_t miniFatCount = get32(h + 64);
    auto dirSectors =
        r.owners.claim(r.m_fat, dirStart, std::string::npos, SectorOwners::kDirectory);
    std::string dir;
    for (auto s : dirSectors)
        dir.append(r.sector(s));
    if (dir.size() < 128)
        damaged("the compound file directory is empty");
    CompoundFile cf;
    // Each raw entry is exactly 128 bytes, which the fixed offsets used on it here and in plan()
    // rely on. A leftover shorter than that is dropped.
    for (std::size_t off = 0; off + 128 <= dir.size(); off += 128)
        cf.m_entries.push_back(Entry{dir.substr(off, 128), {}});
    // The entries hold their own copies, so the joined directory is released before the streams
    // are read.
    dir = std::string();
    for (const Entry& e : cf.m_entries) {
        // One name is added per entry, empty for those that are not streams, so that streamNames
        // can be indexed by directory position. Control characters become "?" because the names go
        // into error messages.
        std::string name = e.type() == 2 ? e.name() : std::string();
        for (char& c : name)
            if (static_cast<unsigned char>(c) < 0x20)
                c = '?';
        r.owners.streamNames.push_back(std::move(name));
    }
    Entry& root = cf.m_entries[0];
    if (root.type() != 5)
        damaged("the compound file has no root entry");
    // The upper half of the size counts from major version 4 on; in older files those 4 bytes are
    // ignored and may hold anything.
    auto size = [&](const Entry& e) -> std::uint64_t {
        std::uint64_t v = get32(e.raw.data() + 120);
        if (r.m_major >= 4)
            v |= std::uint64_t(get32(e.raw.data() + 124)) << 32;
        return v;
    };
    auto tooLong = [&](const std::string& what, std::uint64_t claimed, std::uint64_t room,
                       const char* where) {
        damaged(what + " claims " + std::to_string(claimed) + " bytes, more than the " +
                std::to_string(room) + " " + where + " holds");
    };
    // Compared before readChain() reserves memory for the claimed size.
    if (size(root) > r.capacity())
        tooLong("the mini stream", size(root), r.capacity(), "the file");
    std::string ministream =
        r.readChain(get32(root.raw.data() + 116), size(root), SectorOwners::kMiniStream);
    std::string minifatBytes;
    if (miniFatCount > 0 && miniFatStart != kEndOfChain) {
        for (auto s :
             r.owners.claim(r.m_fat, miniFatStart, std::string::npos, SectorOwners::kMiniFat))
            minifatBytes.append(r.sector(s));
    }
    std::vector<std::uint32_t> minifat;
    for (std::size_t i = 0; i + 4 <= minifatBytes.size(); i += 4)
        minifat.push_back(get32(minifatBytes.data() + i));
    // The mini stream's sectors that exist (a short container has fewer than the mini FAT names).
    minifat.resize(std::min(minifat.size(), (ministream.size() + kMini - 1) / kMini));
    SectorOwners miniOwners(minifat.size(), "the mini stream");
    miniOwners.streamNames = r.owners.streamNames;
    std::uint32_t cutoff = get32(h + 56);
    if (cutoff == 0)
        cutoff = kMiniCutoff;
    for (std::size_t i = 1; i < cf.m_entries.size(); ++i) {
        Entry& e = cf.m_entries[i];
        if (e.type() != 2)
            continue;
        const std::uint64_t sz = size(e);
        const std::uint32_t start = get32(e.raw.data() + 116);
        const int who = SectorOwners::kStream + static_cast<int>(i);
        const std::string what = "stream \"" + r.owners.streamNames[i] + "\"";
        // The size alone decides which table start refers to: the mini FAT below the cutoff, the
        // FAT from it on. Empty streams take the first branch, where zero sectors are needed.
        if (sz < cutoff) {
            if (sz > ministream.size())
                tooLong(what, sz, ministream.size(), "the mini stream");
            const auto needed = static_cast<std::size_t>((sz + kMini - 1) / kMini);
            std::string out;
            out.reserve(sz);
            for (auto s : miniOwners.claim(minifat, start, needed, who))
                out.append(ministream.substr(std::size_t(s) * kMini,
                                             std::min<std::size_t>(kMini, sz - out.size())));
            if (out.size() < sz)
                damaged("the mini stream is truncated");
            e.data = std::move(out);
        } else {
            if (sz > r.capacity())
                tooLong(what, sz, r.capacity(), "the file");
            e.data = r.readChain(start, sz, who);
        }
    }
    return cf;
}

// A linear search that returns the first match, so of two streams with the same name the second is
// not reachable here. The pointer refers into m_entries and lasts as long as that entry does.
std::string* CompoundFile::stream(std::string_view name) {
    for (auto& e : m_entries) {
        if (e.type() != 2)
            continue;
        std::string n = e.name();
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                // The casts are needed because tolower() is undefined for negative values, which
                // UTF-8 bytes give where char is signed.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return &e.data;
    }
    return nullptr;
}

const std::string* CompoundFile::stream(std::string_view name) const {
    // Casting const away is sound because the other overload only searches and changes nothing.
    return const_cast<CompoundFile*>(this)->stream(name);
}

// Where every stream, the mini stream, the mini FAT, the directory and the FAT go. The layout
// depends on the streams' sizes alone, so it is known before any of their bytes is written.
struct CompoundFile::Layout {
    std::string header;                          // 512 bytes
    std::vector<std::size_t> bigStreams;         // entries written in whole sectors, in this order
    std::string ministream;                      // with its padding
    std::string minifat, directory, fatAndDifat; // each whole sectors
    std::size_t total = 0;                       // bytes of the file
};

namespace {

// The directory and FAT are laid out from the announced size, so a source giving another number of
// bytes would shift everything after it.
void checkSize(const CompoundFile::StreamSource& source, std::size_t written) {
    if (written != source.size)
        throw XlsError("the stream \"" + source.name + "\" came out " + std::to_string(written) +
                       " bytes long instead of " + std::to_string(source.size));
}

} // namespace

// Sector numbers are handed out by allocate() in the order of its calls: big streams, mini stream,
// mini FAT, directory, then the FAT and DIFAT. Entry 0 must exist and be the root, as read()
// ensures.
CompoundFile::Layout CompoundFile::plan(const StreamSource* replaced) const {
    Layout layout;
    std::vector<std::uint32_t> fat;
    std::vector<std::uint32_t> minifat;
    std::vector<std::string> raws;
    // Appends a chain of consecutive sectors to the FAT and returns the first. For 5000 bytes on
    // an empty FAT it adds 10 entries, 0 to 9, each naming the next and the last holding
    // kEndOfChain.
    const auto allocate = [&](std::size_t size) -> std::uint32_t {
        if (size == 0)
            return kEndOfChain;
        std::uint32_t first = static_cast<std::uint32_t>(fat.size());
        std::size_t n = (size + kSector - 1) / kSector;
        for (std::size_t i = 0; i < n; ++i)
            fat.push_back(i + 1 < n ? first + static_cast<std::uint32_t>(i) + 1 : kEndOfChain);
        return first;
    };
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        std::string raw = m_entries[i].raw;
        if (i > 0 && m_entries[i].type() == 2) {
            const std::size_t size =
                isReplaced(i, replaced) ? replaced->size : m_entries[i].data.size();
            std::uint32_t start = kEndOfChain;
            if (size != 0 && size < kMiniCutoff) {
                // A replaced stream this small is made in memory first (see write).
                start = static_cast<std::uint32_t>(minifat.size());
                std::size_t n = (size + kMini - 1) / kMini;
                for (std::size_t k = 0; k < n; ++k)
                    minifat.push_back(k + 1 < n ? start + static_cast<std::uint32_t>(k) + 1
                                                : kEndOfChain);
                if (isReplaced(i, replaced)) {
                    const std::size_t before = layout.ministream.size();
                    // This runs in each plan(), so both size() and write() call a small source. It
                    // must be able to give its bytes repeatedly.
                    replaced->write([&](std::string_view d) { layout.ministream.append(d); });
                    checkSize(*replaced, layout.ministream.size() - before);
                } else
                    layout.ministream.append(m_entries[i].data);
                // Padding to 64 bytes keeps the next stream's start equal to the minifat entry it
                // was given: 100 bytes get 28 more.
                if (layout.ministream.size() % kMini)
                    layout.ministream.append(kMini - layout.ministream.size() % kMini, '\0');
            } else if (size != 0) {
                start = allocate(size);
                layout.bigStreams.push_back(i);
            }
            // Only location and size change; the rest of the raw entry goes back as read. The
            // upper size half is cleared because the file is written as version 3.
            put32(raw.data() + 116, start);
            put32(raw.data() + 120, static_cast<std::uint32_t>(size));
            put32(raw.data() + 124, 0);
        }
        raws.push_back(std::move(raw));
    }
    // The mini stream belongs to the root entry, whose start and size can be filled in once all
    // small streams have been gathered.
    std::uint32_t miniStart = allocate(layout.ministream.size());
    put32(raws[0].data() + 116, miniStart);
    put32(raws[0].data() + 120, static_cast<std::uint32_t>(layout.ministream.size()));
    put32(raws[0].data() + 124, 0);
    for (auto v : minifat)
        append32(layout.minifat, v);
    std::uint32_t minifatCount =
        static_cast<std::uint32_t>((layout.minifat.size() + kSector - 1) / kSector);
    // 0xFF bytes read as kFree, so the padding entries count as unused mini sectors.
    if (layout.minifat.size() % kSector)
        layout.minifat.append(kSector - layout.minifat.size() % kSector, '\xFF');
    std::uint32_t minifatStart = allocate(layout.minifat.size());
    std::string& dir = layout.directory;
    for (auto& r : raws)
        dir += r;
    if (dir.size() % kSector) {
        // Pad the last directory sector with unused entries (all zero but the links).
        while (dir.size() % kSector) {
            std::string empty(128, '\0');
            put32(empty.data() + 68, kFree);
            put32(empty.data() + 72, kFree);
            put32(empty.data() + 76, kFree);
            dir += empty;
        }
    }
    std::uint32_t dirStart = allocate(dir.size());

    // FAT and DIFAT sectors: enough to describe every sector, including themselves.
    const std::size_t perSector = kSector / 4;
    std::size_t used = fat.size();
    std::size_t fatCount = 0, difatCount = 0;
    // Table sectors need FAT entries themselves, so the counts are raised until they stop
    // changing. With 128 sectors used, the first pass asks for 1 FAT sector, which makes 129 and
    // asks for 2; 130 still fit in 2, and the loop ends.
    for (;;) {
        std::size_t total = used + fatCount + difatCount;
        std::size_t needFat = (total + perSector - 1) / perSector;
        std::size_t needDifat =
            needFat > 109 ? (needFat - 109 + perSector - 2) / (perSector - 1) : 0;
        if (needFat == fatCount && needDifat == difatCount)
            break;
        fatCount = needFat;
        difatCount = needDifat;
    }
    std::uint32_t fatFirst = static_cast<std::uint32_t>(used);
    for (std::size_t i = 0; i < fatCount; ++i)
        fat.push_back(kFatSector);
    std::uint32_t difatFirst = static_cast<std::uint32_t>(fat.size());
    for (std::size_t i = 0; i < difatCount; ++i)
        fat.push_back(kDifatSector);
    // The loop above made room for all sectors, so this only adds entries and fills the last FAT
    // sector.
    fat.resize(fatCount * perSector, kFree);
    std::string& tail = layout.fatAndDifat;
    tail.reserve(fat.size() * 4 + difatCount * kSector);
    for (auto v : fat)
        append32(tail, v);
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < fatCount; ++i)
        fatSectors.push_back(fatFirst + static_cast<std::uint32_t>(i));
    for (std::size_t d = 0; d < difatCount; ++d) {
        for (std::size_t k = 0; k < perSector - 1; ++k) {
            // The header lists the first 109 FAT sectors, so DIFAT sector 0 begins at index 109
            // and sector 1 at 236.
            std::size_t idx = 109 + d * (perSector - 1) + k;
            append32(tail, idx < fatSectors.size() ? fatSectors[idx] : kFree);
        }
        append32(tail,
                 d + 1 < difatCount ? difatFirst + static_cast<std::uint32_t>(d) + 1 : kEndOfChain);
    }

    layout.header.assign(512, '\0');
    char* header = layout.header.data();
    std::memcpy(header, kSignature, 8);
    put16(header + 24, 0x003E);
    put16(header + 26, 3);
    put16(header + 28, 0xFFFE);
    // The sizes are given as powers of two and must agree with kSector and kMini: 9 for 512 and 6
    // for 64.
    put16(header + 30, 9);
    put16(header + 32, 6);
    put32(header + 44, static_cast<std::uint32_t>(fatCount));
    put32(header + 48, dirStart);
    put32(header + 56, kMiniCutoff);
    put32(header + 60, minifatCount ? minifatStart : kEndOfChain);
    put32(header + 64, minifatCount);
    put32(header + 68, difatCount ? difatFirst : kEndOfChain);
    put32(header + 72, static_cast<std::uint32_t>(difatCount));
    for (std::size_t i = 0; i < 109; ++i)
        put32(header + 76 + 4 * i, i < fatSectors.size() ? fatSectors[i] : kFree);
    layout.total = 512 + used * kSector + tail.size();
    return layout;
}

// Compares addresses and not names, so only the first stream of that name, the one stream() finds,
// is replaced. A name that matches no stream replaces nothing.
bool CompoundFile::isReplaced(std::size_t entry, const StreamSource* replaced) const {
    if (!replaced || m_entries[entry].type() != 2)
        return false;
    return &m_entries[entry].data == stream(replaced->name);
}

// A small source of the wrong size fails in plan(), before any output. A large one is checked
// after its bytes have gone out, so when this throws the sink may already hold part of a file.
void CompoundFile::write(const Sink& out, const StreamSource* replaced) const {
    const Layout layout = plan(replaced);
    out(layout.header);
    const std::string padding(kSector, '\0');
    const auto pad = [&](std::size_t size) {
        if (size % kSector)
            out(std::string_view(padding).substr(0, kSector - size % kSector));
    };
    for (std::size_t i : layout.bigStreams) {
        if (isReplaced(i, replaced)) {
            std::size_t written = 0;
            replaced->write([&](std::string_view d) {
                written += d.size();
                out(d);
            });
            checkSize(*replaced, written);
            pad(written);
        } else {
            out(m_entries[i].data);
            pad(m_entries[i].data.size());
        }
    }
    // The same order as the allocations in plan(). The tables are whole sectors already; the mini
    // stream is a multiple of 64 bytes and may still need padding.
    for (const std::string* part :
         {&layout.ministream, &layout.minifat, &layout.directory, &layout.fatAndDifat}) {
        out(*part);
        pad(part->size());
    }
}

std::size_t CompoundFile::size(const StreamSource* replaced) const {
    return plan(replaced).total;
}

std::string CompoundFile::write() const {
    // Room for all of it is taken at once, so a large stream is copied once and the file is never
    // held twice.
    std::string body;
    body.reserve(size(nullptr));
    write([&](std::string_view d) { body.append(d); });
    return body;
}

} // namespace xls
