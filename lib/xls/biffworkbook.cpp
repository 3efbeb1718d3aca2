/*
 * Splits the Workbook stream into BOF .. EOF substreams and reads the first as the globals. Each
 * BOUNDSHEET there is then paired with a later substream, which becomes a BiffSheet. Shared
 * strings and EXTERNSHEET entries are taken in before the first sheet loads. Edits arrive from a
 * sheet through propagateEdit, which passes them to the other sheets and the defined names. Saving
 * runs in a fixed order: formula results, globals, sheet sizes, offsets patched into the globals,
 * then output, since each step needs what the one before it settled.
 */
#include "xls/biffworkbook.h"

#include "xls/bytes.h"
#include "xls/error.h"
#include "xls/unicode.h"

#include <cstdio>

namespace xls {

namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kGlobals = 0x0005;

// The name follows six bytes, the offset and the options. cch counts characters, not bytes, so a
// name with the high flag takes twice as many bytes.
std::string boundSheetName(const Record& r) {
    ByteReader in(r.data, "BOUNDSHEET record");
    in.skip(6);
    std::uint8_t cch = in.u8();
    bool high = in.u8() & 0x01;
    return utf16ToUtf8(decodeBiffChars(in.bytes(std::size_t(cch) * (high ? 2 : 1)), high));
}

// Locates the formula of a NAME record: (offset, length) in its payload, or length 0.
std::pair<std::size_t, std::size_t> nameFormula(const std::string& d) {
    if (d.size() < 15)
        return {0, 0};
    std::size_t cch = static_cast<unsigned char>(d[3]);
    std::size_t cce = get16(d.data() + 4);
    bool high = d[14] & 0x01;
    // The 14 fixed bytes and the flag byte come first, then the name, then the tokens. A
    // five-character name puts them at 20 when compressed, at 25 when wide.
    std::size_t start = 15 + cch * (high ? 2 : 1);
    // Lengths that run past the payload give length 0, which propagateEdit skips, so the record is
    // left as it was read.
    if (start + cce > d.size())
        return {0, 0};
    return {start, cce};
}

} // namespace

BiffWorkbook::BiffWorkbook(CompoundFile file)
    : m_file(std::move(file)) {
    std::string* stream = m_file.stream("Workbook");
    if (!stream) {
        if (m_file.stream("Book"))
            throw XlsError("the workbook is in the Excel 5/95 format, which is not supported");
        throw XlsError("not an Excel workbook: the file has no Workbook stream");
    }
    std::vector<Record> records = splitRecords(*stream);
    if (records.empty() || records[0].sid != sid::Bof || records[0].data.size() < 4)
        throw XlsError("damaged file: the Workbook stream does not start with BOF");
    if (get16(records[0].data.data()) != kBiff8 || get16(records[0].data.data() + 2) != kGlobals)
        throw XlsError("only Excel 97-2003 (BIFF8) workbooks are supported");

    // Substreams: the globals first, then one per sheet, each BOF .. matching EOF.
    std::vector<std::vector<Record>> subs;
    std::size_t i = 0;
    while (i < records.size()) {
        if (records[i].sid != sid::Bof) {
            ++i; // stray bytes between substreams
            continue;
        }
        std::vector<Record> sub;
        // Substreams nest, as a chart inside a worksheet does, so only the EOF that brings the
        // depth back to 0 ends one: BOF, BOF, EOF, EOF counts 1, 2, 1, 0.
        int depth = 0;
        for (; i < records.size(); ++i) {
            if (records[i].sid == sid::Bof)
                ++depth;
            if (records[i].sid == sid::Eof)
                --depth;
            sub.push_back(std::move(records[i]));
            if (depth == 0) {
                ++i;
                break;
            }
        }
        if (depth != 0)
            throw XlsError("damaged file: a substream of the workbook has no EOF");
        subs.push_back(std::move(sub));
    }

    bool sawSst = false;
    std::vector<Record> boundSheets;
    int supbooks = 0;
    for (auto& r : subs[0]) {
        Item item{Slot::Opaque, {}, -1};
        switch (r.sid) {
        case sid::FilePass:
            throw XlsError("the workbook is protected by a password (encrypted)");
        case sid::Sst:
            m_strings.load(r);
            item.slot = Slot::Sst;
            sawSst = true;
            break;
        case sid::ExtSst:
            continue;
        case sid::BoundSheet:
            item.slot = Slot::BoundSheet;
            // The position among the BOUNDSHEET records is also the index in m_sheets, because the
            // loop below adds one sheet for each or throws.
            item.sheet = static_cast<int>(boundSheets.size());
            boundSheets.push_back(r);
            break;
        case sid::SupBook:
            if (r.data.size() == 4 && get16(r.data.data() + 2) == 0x0401)
                m_internalSupbook = supbooks;
            // Every SUPBOOK counts, external ones too, since the entries of EXTERNSHEET name a
            // SUPBOOK by its position.
            ++supbooks;
            break;
        case sid::ExternSheet: {
            std::string all = r.joined();
            ByteReader in(all, "EXTERNSHEET record");
            std::uint16_t n = in.u16();
            for (std::uint16_t k = 0; k < n; ++k) {
                Xti x{};
                x.supbook = in.u16();
                x.first = in.u16();
                x.last = in.u16();
                m_xti.push_back(x);
            }
            break;
        }
        default:
            break;
        }
        // A workbook without an SST gets an empty slot just ahead of its EOF, so that texts stored
        // later have a place to be written.
        if (r.sid == sid::Eof && !sawSst) {
            m_globals.push_back(Item{Slot::Sst, {}, -1});
            sawSst = true;
        }
        item.record = std::move(r);
        m_globals.push_back(std::move(item));
    }

    for (std::size_t k = 0; k < boundSheets.size(); ++k) {
        // lbPlyPos is matched against the stream offset of each substream's BOF. Index 0 is the
        // globals, so found == 0 can mean "none".
        std::uint32_t pos = get32(boundSheets[k].data.data());
        std::size_t found = 0;
        for (std::size_t s = 1; s < subs.size(); ++s)
            if (!subs[s].empty() && subs[s][0].offset == pos)
                found = s;
        if (found == 0 && k + 1 < subs.size() && !subs[k + 1].empty())
            found = k + 1; // a stale offset: take the substreams in order
        if (found == 0)
            throw XlsError("damaged file: sheet \"" + boundSheetName(boundSheets[k]) +
                           "\" has no data in the workbook");
        auto sheet = std::make_unique<BiffSheet>(*this, boundSheetName(boundSheets[k]));
        m_sheets.push_back(std::move(sheet));
        m_sheets.back()->load(std::move(subs[found]));
        // An emptied substream is passed over by both searches, so two BOUNDSHEETs with the same
        // offset cannot load the same records.
        subs[found].clear();
    }
}

Sheet& BiffWorkbook::sheet(int number) {
    if (number < 1 || number > sheetCount())
        throw XlsError("the workbook has no sheet number " + std::to_string(number));
    return *m_sheets[static_cast<std::size_t>(number - 1)];
}

int BiffWorkbook::indexOf(const BiffSheet& sheet) const {
    for (std::size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].get() == &sheet)
            return static_cast<int>(i);
    return -1;
}

// Only an entry for exactly one sheet matches: first 0 and last 2 refers to none of the three
// here. The -1 of a missing internal SUPBOOK or an unknown sheet never equals a 16-bit field.
bool BiffWorkbook::refersTo(std::uint16_t ixti, int sheetIndex) const {
    if (ixti >= m_xti.size())
        return false;
    const Xti& x = m_xti[ixti];
    return static_cast<int>(x.supbook) == m_internalSupbook && x.first == sheetIndex &&
           x.last == sheetIndex;
}

std::string BiffWorkbook::sheetNameOfIxti(std::uint16_t ixti) const {
    if (ixti < m_xti.size() && static_cast<int>(m_xti[ixti].supbook) == m_internalSupbook &&
        m_xti[ixti].first < m_sheets.size())
        return m_sheets[m_xti[ixti].first]->name();
    return "?";
}

void BiffWorkbook::propagateEdit(const BiffSheet& sheet, const formula::Edit& edit) {
    int index = indexOf(sheet);
    // With false, plain references stay put, for in another sheet they mean that sheet's own
    // cells. The edited sheet is skipped below because its moveReferences has already moved its
    // formulas; a second pass would shift them twice.
    formula::Scope scope{false,
                         [this, index](std::uint16_t ixti) { return refersTo(ixti, index); }};
    for (auto& other : m_sheets)
        if (other.get() != &sheet)
            other->applyForeignEdit(edit, scope);
    for (auto& item : m_globals) {
        if (item.record.sid != sid::Name || !item.record.continues.empty())
            continue;
        auto [start, length] = nameFormula(item.record.data);
        if (length == 0)
            continue;
        std::string rgce = item.record.data.substr(start, length);
        // The cce field is not rewritten, so this relies on applyEdit keeping the length of the
        // tokens.
        if (formula::applyEdit(rgce, edit, scope))
            item.record.data.replace(start, length, rgce);
    }
}

std::string BiffWorkbook::toBytes() {
    std::string bytes;
    // The same string is sink and room: it is reserved at full size before the first piece is
    // appended.
    write([&](std::string_view piece) { bytes.append(piece); }, &bytes);
    return bytes;
}

void BiffWorkbook::writeTo(const std::function<void(std::string_view)>& out) {
    write(out, nullptr);
}

void BiffWorkbook::write(const CompoundFile::Sink& out, std::string* room) {
    // Results first: a text result adds no shared string, but every reader must find them.
    for (const auto& s : m_sheets)
        s->storeFormulaResults();
    std::size_t references = 0;
    for (const auto& s : m_sheets)
        references += s->stringReferences();
    std::string globals;
    std::vector<std::pair<std::size_t, int>> offsets; // where each lbPlyPos goes
    for (const auto& item : m_globals) {
        switch (item.slot) {
        case Slot::Sst:
            globals += m_strings.serialize(static_cast<std::uint32_t>(references));
            break;
        case Slot::BoundSheet:
            // The offset is the first payload field, behind the 4-byte record header: with 1000
            // bytes written so far it sits at 1004.
            offsets.emplace_back(globals.size() + 4, item.sheet);
            appendRecord(globals, item.record);
            break;
        case Slot::Opaque:
            if (item.record.sid == sid::RecalcId && item.record.data.size() >= 8) {
                // The build number is cleared in a copy, so the loaded record stays unchanged.
                Record r = item.record;
                put32(r.data.data() + 4, 0);
                appendRecord(globals, r);
            } else {
                appendRecord(globals, item.record);
            }
            break;
        }
    }
    // The sheets are serialized twice, once for their sizes (the offsets above and the
    // container's layout need them first) and once into the file, so that no sheet's records
    // and no copy of the workbook stream are ever held whole.
    std::vector<std::size_t> starts;
    // With globals of 2000 bytes and sheets of 500 and 300, the starts are 2000 and 2500 and the
    // stream is 2800 long. Patching the offsets overwrites four bytes in place, so these sums
    // still hold.
    std::size_t at = globals.size();
    for (const auto& s : m_sheets) {
        starts.push_back(at);
        at += s->serializedSize();
    }
    for (auto [where, sheet] : offsets)
        put32(globals.data() + where,
              static_cast<std::uint32_t>(starts[static_cast<std::size_t>(sheet)]));
    // The sheets must go out in the order they were measured, and with the same sizes, or the
    // patched offsets would miss their BOFs. The callback holds references to locals, so it is
    // only valid until this function returns.
    const CompoundFile::StreamSource stream{"Workbook", at, [&](const CompoundFile::Sink& sink) {
                                                sink(globals);
                                                for (const auto& s : m_sheets)
                                                    s->serialize(sink);
                                            }};
    if (room)
        room->reserve(m_file.size(&stream));
    m_file.write(out, &stream);
}

} // namespace xls
