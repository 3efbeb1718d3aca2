// BiffSheet's loading (records into rows, cells and formulas) and saving (the records back).

#include "xls/biffsheet.h"

#include "xls/biffworkbook.h"
#include "xls/bytes.h"
#include "xls/error.h"
#include "xls/unicode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xls {

namespace {

// Looked for in the second u16 of the sheet's first record; load() parses cells only when it finds
// this value there.
constexpr std::uint16_t kWorksheet = 0x0010;
constexpr std::uint16_t kDefaultRowHeight = 0x0225;
// A merge takes 8 bytes after a 2-byte count, so 1027 of them make 8218 bytes; one more would give
// 8226 and pass kMaxRecordData.
constexpr std::size_t kMergesPerRecord = 1027;
constexpr int kRowsPerBlock = 32;

// A record listed here leaves the item list and goes to parseCell(), so its contents survive a
// save only if parseCell() stores them and writeCells() writes them back. Records not listed stay
// opaque.
bool isCellRecord(std::uint16_t id) {
    switch (id) {
    case sid::Row:
    case sid::Blank:
    case sid::MulBlank:
    case sid::Number:
    case sid::Rk:
    case sid::MulRk:
    case sid::LabelSst:
    case sid::Label:
    case sid::RString:
    case sid::BoolErr:
    case sid::Formula:
    case sid::String:
    case sid::ShrFmla:
    case sid::Array:
    case sid::Table:
        return true;
    default:
        return false;
    }
}

// Bit 0 asks for a division by 100 and bit 1 selects an integer in the upper 30 bits. 4939 is 1234
// << 2 with both bits set, so it gives 1234 and then 12.34.
double decodeRk(std::uint32_t rk) {
    double v;
    if (rk & 0x02) {
        // The cast to a signed type comes before the shift so that the sign is kept: 0xFFFFFFFE
        // gives -1, not a large positive number.
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        // The two flag bits are masked off and the 30 bits left become the top of the double; its
        // lower 34 bits are zero.
        std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

// Compares bytes because == treats 0.0 and -0.0 as equal. With it, -0.0 fails the integer form in
// encodeRk() and is kept by the double form.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The RK form of v when one gives v back bit for bit: a 30-bit integer or the top 30 bits of the
// double, either of them as v or as v x 100 (amounts with two decimals).
bool encodeRk(double v, std::uint32_t& rk) {
    // Infinity has only zeros in its low bits and would pass the double form below; refusing it
    // here sends it to a NUMBER record instead.
    if (!std::isfinite(v))
        return false;
    // The unscaled forms are tried first. 0.1 fails both of them, then matches as the integer 10
    // with the hundredths bit: 10 << 2 | 3 = 43.
    for (std::uint32_t hundredths : {0u, 1u}) {
        const double scaled = hundredths ? v * 100.0 : v;
        // The limit is 2^29, the reach of a signed 30-bit integer, and it also keeps the cast to
        // int32 in range. A value just below it may still round up to 2^29; that decodes as
        // negative and is turned down by sameBits().
        if (std::fabs(scaled) < 536870912.0) {
            const auto whole = static_cast<std::int32_t>(std::nearbyint(scaled));
            const std::uint32_t candidate =
                (static_cast<std::uint32_t>(whole) << 2) | 0x02 | hundredths;
            // Checked against v and not against scaled, since the multiplication may itself round:
            // 0.07 * 100 is slightly above 7, yet 7 / 100 gives 0.07 back exactly.
            if (sameBits(decodeRk(candidate), v)) {
                rk = candidate;
                return true;
            }
        }
        std::uint64_t bits;
        std::memcpy(&bits, &scaled, 8);
        // Cuts the double to its top 30 bits without testing what is lost; the comparison that
        // follows rejects a value with other bits set. 0.5 passes as 0x3FE00000.
        const std::uint32_t candidate =
            (static_cast<std::uint32_t>(bits >> 32) & 0xFFFFFFFCu) | hundredths;
        if (sameBits(decodeRk(candidate), v)) {
            rk = candidate;
            return true;
        }
    }
    return false;
}

// The count is in characters, so it is doubled when bit 0 of the flags byte announces two-byte
// characters. The reader is left just after the text, where an RSTRING goes on with its formatting
// runs.
std::u16string readUnicodeString(ByteReader& in) {
    std::uint16_t cch = in.u16();
    bool high = in.u8() & 0x01;
    return decodeBiffChars(in.bytes(std::size_t(cch) * (high ? 2 : 1)), high);
}

} // namespace

BiffSheet::BiffSheet(BiffWorkbook& book, std::string name)
    : GridSheet(std::move(name),
                GridLimits{formula::kMaxRow, formula::kMaxColumn, 0xFFFF, "an .xls sheet", "IV"})
    , m_book(book) {
    // The same sum load() applies to a DEFCOLWIDTH of 8, giving 2208. Both defaults hold until a
    // record of the sheet replaces them.
    m_defaultWidth = 8 * 256 + 160;
    m_defaultHeight = 255;
}

// Sorts the records into opaque items, kept in stream order, and typed data (columns, rows,
// merges) whose place is held by a slot item. serialize() later regenerates the typed records at
// those slots. The list must hold at least one record, as records[0] is read unchecked.
void BiffSheet::load(std::vector<Record> records) {
    m_worksheet = records[0].data.size() >= 4 && get16(records[0].data.data() + 2) == kWorksheet;
    // Other kinds of sheet are kept entirely as opaque items, so they have no slots and
    // serialize() just writes their records back.
    if (!m_worksheet) {
        for (auto& r : records)
            m_items.push_back(Item{Slot::Opaque, std::move(r)});
        return;
    }
    bool haveColumns = false, haveCells = false, haveMerges = false;
    int depth = 0;
    for (auto& r : records) {
        if (r.sid == sid::Bof)
            ++depth;
        // Taken after a BOF has raised the depth and before an EOF lowers it, so both ends of an
        // embedded substream, such as a chart, count as depth 2 and stay opaque. Otherwise its
        // DIMENSIONS or NUMBER records would be mixed into this sheet's cells.
        bool own = depth == 1;
        if (r.sid == sid::Eof)
            --depth;
        if (!own) {
            m_items.push_back(Item{Slot::Opaque, std::move(r)});
            continue;
        }
        // These hold stream positions of rows and cells, which go stale once the cell table is
        // rewritten, so they are dropped.
        if (r.sid == sid::Index || r.sid == sid::DbCell)
            continue;
        if (r.sid == sid::ColInfo) {
            ByteReader in(r.data, "COLINFO record");
            int first = in.u16(), last = in.u16();
            // Braced initialisers are evaluated left to right, which guarantees that the three u16
            // are read in file order; ordinary call arguments would not.
            ColumnInfo info{true, in.u16(), in.u16(), in.u16()};
            // The last column in the record may lie beyond the table of 256 columns, hence the
            // cap.
            for (int c = first; c <= std::min(last, 255); ++c)
                m_columns[static_cast<std::size_t>(c)] = info;
            // The slot stands where the first COLINFO was; later ones only fill m_columns and are
            // written out from that same place.
            if (!haveColumns)
                m_items.push_back(Item{Slot::ColInfos, {}});
            haveColumns = true;
            continue;
        }
        if (r.sid == sid::Dimensions || isCellRecord(r.sid)) {
            // The first DIMENSIONS or cell record sets both slots, in this order, whichever of
            // them comes first. The contents of DIMENSIONS are not read, because serialize() works
            // them out from the cells.
            if (!haveCells) {
                m_items.push_back(Item{Slot::Dimensions, {}});
                m_items.push_back(Item{Slot::Cells, {}});
                haveCells = true;
            }
            if (r.sid != sid::Dimensions)
                parseCell(r);
            continue;
        }
        if (r.sid == sid::MergeCells) {
            ByteReader in(r.data, "MERGECELLS record");
            std::uint16_t n = in.u16();
            for (std::uint16_t k = 0; k < n; ++k) {
                Merge m{};
                m.r1 = in.u16();
                m.r2 = in.u16();
                m.c1 = in.u16();
                m.c2 = in.u16();
                // Reversed ranges and those reaching past column 255 are left out, and so are not
                // written back.
                if (m.r1 <= m.r2 && m.c1 <= m.c2 && m.c2 <= 255)
                    m_merges.push_back(m);
            }
            if (!haveMerges)
                m_items.push_back(Item{Slot::Merges, {}});
            haveMerges = true;
            continue;
        }
        // Converts a width in characters to 1/256 units plus a fixed 160, while STANDARDWIDTH
        // below is taken as it is. If a sheet has both, the later one in the stream decides.
        if (r.sid == sid::DefColWidth && r.data.size() >= 2)
            m_defaultWidth = get16(r.data.data()) * 256 + 160;
        if (r.sid == sid::StandardWidth && r.data.size() >= 2)
            m_defaultWidth = get16(r.data.data());
        if (r.sid == kDefaultRowHeight && r.data.size() >= 4)
            m_defaultHeight = get16(r.data.data() + 2);
        // The records that set the defaults above also arrive here, so they are saved unchanged as
        // well as being read.
        m_items.push_back(Item{Slot::Opaque, std::move(r)});
    }
    auto slotAt = [this](Slot s) {
        return std::find_if(m_items.begin(), m_items.end(),
                            [s](const Item& i) { return i.slot == s; });
    };
    if (!haveCells) {
        // An empty sheet: the cell table goes before the window settings.
        auto at = std::find_if(m_items.begin() + 1, m_items.end(), [](const Item& i) {
            return i.record.sid == sid::Window2 || i.record.sid == sid::Eof;
        });
        // Dimensions is inserted second, at the iterator the first insert returned, and so lands
        // in front of Cells. The old iterator may not be reused after an insert into the vector.
        at = m_items.insert(at, Item{Slot::Cells, {}});
        m_items.insert(at, Item{Slot::Dimensions, {}});
    }
    // Must follow the block above, which makes sure there is a Dimensions slot to insert before.
    if (!haveColumns)
        m_items.insert(slotAt(Slot::Dimensions), Item{Slot::ColInfos, {}});
    if (!haveMerges) {
        auto at = m_items.end() - 1; // EOF
        // The last matching record wins, so the merges go after the whole group of window
        // settings; without any, they go before the final item.
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            auto id = it->record.sid;
            if (it->slot == Slot::Opaque &&
                (id == sid::Window2 || id == sid::Scl || id == sid::Pane || id == sid::Selection))
                at = it + 1;
        }
        m_items.insert(at, Item{Slot::Merges, {}});
    }
    // Has to wait until the loop has ended: a formula can precede the SHRFMLA record that holds
    // its tokens.
    expandSharedFormulas();
    reindexFormulas();
    // Relies on the cells of a row being in column order, so that the last one is the rightmost.
    // serialize() and writeCells() rely on it too.
    for (const auto& row : m_rows)
        if (!row.cells.empty())
            m_lastColumn = std::max<int>(m_lastColumn, row.cells.back().column);
}

// Stores one cell-table record in m_rows, m_formulas or m_shared. Records must come in stream
// order, because some refer to the formula read before them through m_lastFormulaRow and
// m_lastFormulaColumn.
void BiffSheet::parseCell(const Record& r) {
    ByteReader in(r.data, "cell record");
    // These belong to the formula read last and are kept whole in its attached list, which
    // writeCells() puts out right after it. The type is checked because a later record may have
    // replaced that cell. With no formula to hold it, the record is dropped.
    if (r.sid == sid::String || r.sid == sid::Array || r.sid == sid::Table) {
        if (m_lastFormulaRow >= 0) {
            const BiffCell* c = find(m_lastFormulaRow, m_lastFormulaColumn);
            if (c && c->type == BiffCell::Formula)
                m_formulas[c->index].attached.push_back(r);
        }
        return;
    }
    // Only the first row and first column are kept from the range, as they are the key by which
    // expandSharedFormulas() matches a formula to these tokens.
    if (r.sid == sid::ShrFmla) {
        Shared s{};
        s.row = in.u16();
        in.u16();
        s.column = in.u8();
        in.u8();
        in.u16(); // reserved, cUse
        std::uint16_t cce = in.u16();
        s.rgce = std::string(in.bytes(cce));
        s.rgcb = std::string(in.bytes(in.remaining()));
        m_shared.push_back(std::move(s));
        return;
    }
    int row = in.u16();
    if (r.sid == sid::Row) {
        if (static_cast<std::size_t>(row) >= m_rows.size())
            m_rows.resize(static_cast<std::size_t>(row) + 1);
        BiffRow& target = m_rows[static_cast<std::size_t>(row)];
        target.record = r.data;
        // Brings the record to exactly 16 bytes, so that writeCells() can overwrite its first
        // three fields without checking the length.
        target.record.resize(16, '\0');
        return;
    }
    int column = in.u16();
    if (column > 255)
        throw XlsError("damaged file: a cell of sheet \"" + m_name + "\" lies past column IV");
    // Resets the cell before filling it, so when a position occurs twice the later record replaces
    // the earlier one completely. The column is checked again here because a MULBLANK or MULRK may
    // start inside the sheet and run past its edge.
    auto put = [&](int col, std::uint16_t xf) -> BiffCell& {
        if (col > 255)
            throw XlsError("damaged file: a cell of sheet \"" + m_name + "\" lies past column IV");
        BiffCell& c = touch(row, col);
        c = BiffCell{};
        c.column = static_cast<std::uint16_t>(col);
        c.xf = xf;
        return c;
    };
    switch (r.sid) {
    case sid::Blank:
        put(column, in.u16());
        break;
    case sid::MulBlank: {
        // Row, first column and last column take 6 bytes and each cell 2, so 12 bytes mean 3
        // cells. The count comes from the size; the last column at the end is not read.
        std::size_t n = r.data.size() >= 6 ? (r.data.size() - 6) / 2 : 0;
        for (std::size_t k = 0; k < n; ++k)
            put(column + static_cast<int>(k), in.u16());
        break;
    }
    case sid::Number: {
        std::uint16_t xf = in.u16();
        BiffCell& c = put(column, xf);
        c.type = BiffCell::Number;
        c.number = in.f64();
        break;
    }
    case sid::Rk: {
        std::uint16_t xf = in.u16();
        BiffCell& c = put(column, xf);
        c.type = BiffCell::Number;
        c.number = decodeRk(in.u32());
        break;
    }
    case sid::MulRk: {
        // Here a cell takes 6 bytes, an xf and an RK value, so an 18-byte record holds 2 cells.
        std::size_t n = r.data.size() >= 6 ? (r.data.size() - 6) / 6 : 0;
        for (std::size_t k = 0; k < n; ++k) {
            std::uint16_t xf = in.u16();
            BiffCell& c = put(column + static_cast<int>(k), xf);
            c.type = BiffCell::Number;
            c.number = decodeRk(in.u32());
        }
        break;
    }
    case sid::LabelSst: {
        std::uint16_t xf = in.u16();
        std::uint32_t index = in.u32();
        BiffCell& c = put(column, xf);
        c.type = BiffCell::String;
        // An index outside the shared table is replaced by one that add() returns, so the cell
        // does not carry the bad index into a saved LABELSST.
        c.index = index < m_book.strings().size() ? index : m_book.strings().add("");
        break;
    }
    case sid::Label:
    case sid::RString: {
        std::uint16_t xf = in.u16();
        SharedStrings::Entry e;
        e.text = readUnicodeString(in);
        if (r.sid == sid::RString && in.remaining() >= 2) {
            e.runCount = in.u16();
            e.runs = std::string(in.bytes(std::size_t(e.runCount) * 4));
        }
        // Text stored in the cell moves to the shared table, so the cell is saved as LABELSST. An
        // entry goes in whole only when it has formatting runs, of 4 bytes each; otherwise just
        // its text is added.
        std::uint32_t index = e.runCount ? m_book.strings().add(std::move(e))
                                         : m_book.strings().add(utf16ToUtf8(e.text));
        BiffCell& c = put(column, xf);
        c.type = BiffCell::String;
        c.index = index;
        break;
    }
    case sid::BoolErr: {
        std::uint16_t xf = in.u16();
        std::uint8_t value = in.u8();
        bool error = in.u8() != 0;
        BiffCell& c = put(column, xf);
        c.type = BiffCell::BoolErr;
        c.boolErr = value;
        c.isError = error;
        break;
    }
    // cce measures rgce alone. Whatever follows in the record is rgcb, which has no length of its
    // own, so it must be read last.
    case sid::Formula: {
        std::uint16_t xf = in.u16();
        BiffFormula f;
        f.value = std::string(in.bytes(8));
        f.grbit = in.u16();
        f.chn = in.u32();
        std::uint16_t cce = in.u16();
        f.rgce = std::string(in.bytes(cce));
        f.rgcb = std::string(in.bytes(in.remaining()));
        f.summary = formula::summarize(f.rgce);
        BiffCell& c = put(column, xf);
        c.type = BiffCell::Formula;
        // The index is the size before push_back, that is, the position the formula is about to
        // take.
        c.index = static_cast<std::uint32_t>(m_formulas.size());
        m_formulas.push_back(std::move(f));
        m_lastFormulaRow = row;
        m_lastFormulaColumn = column;
        break;
    }
    default:
        break;
    }
}

// Gives each formula that points to a shared one its own copy of the tokens, so cells can be
// edited and saved independently. No SHRFMLA records are written afterwards.
void BiffSheet::expandSharedFormulas() {
    if (m_shared.empty())
        return;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        for (auto& c : m_rows[r].cells) {
            if (c.type != BiffCell::Formula)
                continue;
            BiffFormula& f = m_formulas[c.index];
            // A formula that points elsewhere consists of one 5-byte token: 0x01, then the row u16
            // and column u16 of the place it refers to.
            if (f.rgce.size() != 5 || f.rgce[0] != 0x01)
                continue;
            int row = get16(f.rgce.data() + 1), column = get16(f.rgce.data() + 3);
            auto it = std::find_if(m_shared.begin(), m_shared.end(), [&](const Shared& s) {
                return s.row == row && s.column == column;
            });
            if (it == m_shared.end())
                continue; // an array or table formula: kept as it is
            f.rgce = it->rgce;
            f.rgcb = it->rgcb;
            // The shared tokens are made to fit this cell's own position, so the copy must be in
            // place first and the summary can only be taken afterwards.
            formula::resolveShared(f.rgce, static_cast<int>(r), c.column);
            // Bit 0x0008 marks a formula as shared, which no longer holds once it has its own
            // tokens.
            f.grbit = static_cast<std::uint16_t>(f.grbit & ~0x0008);
            f.summary = formula::summarize(f.rgce);
        }
    }
    m_shared.clear();
}

// Counts cells, not distinct strings: two cells with the same index add 2.
std::size_t BiffSheet::stringReferences() const {
    std::size_t n = 0;
    for (const auto& row : m_rows)
        for (const auto& c : row.cells)
            n += c.type == BiffCell::String;
    return n;
}

// The row must exist in m_rows, as it is not checked. The count fits easily in 16 bits, with at
// most 256 columns to a row.
std::uint16_t BiffSheet::cellCount(int row) const {
    return static_cast<std::uint16_t>(m_rows[static_cast<std::size_t>(row)].cells.size());
}

namespace {

// The records go to the sink in pieces of about this size.
constexpr std::size_t kPiece = 256 * 1024;

// Hands the buffer over once it holds atLeast bytes, then reuses it, so the sink must be done with
// the piece when it returns. With atLeast = 1 whatever is left goes out, but an empty buffer does
// not.
void spill(std::string& out, const CompoundFile::Sink& sink, std::size_t atLeast) {
    if (out.size() < atLeast)
        return;
    sink(out);
    out.clear();
}

} // namespace

void BiffSheet::serialize(const CompoundFile::Sink& sink) const {
    std::string out;
    out.reserve(kPiece + kMaxRecordData + 64);
    for (const auto& item : m_items) {
        spill(out, sink, kPiece);
        switch (item.slot) {
        case Slot::Opaque:
            appendRecord(out, item.record);
            break;
        case Slot::ColInfos: {
            // Neighbouring columns with equal settings share one record: if 2 to 5 are alike and 6
            // differs, one record covers 2-5 and the scan resumes at 6. Runs of columns without
            // settings are passed over in the same way but not written.
            for (int c = 0; c < 256;) {
                const ColumnInfo& info = m_columns[static_cast<std::size_t>(c)];
                int end = c;
                while (end + 1 < 256 && m_columns[static_cast<std::size_t>(end + 1)] == info)
                    ++end;
                if (info.present) {
                    std::string d;
                    append16(d, static_cast<std::uint16_t>(c));
                    append16(d, static_cast<std::uint16_t>(end));
                    append16(d, info.width);
                    append16(d, info.xf);
                    append16(d, info.options);
                    append16(d, 0);
                    appendRecord(out, sid::ColInfo, d);
                }
                c = end + 1;
            }
            break;
        }
        case Slot::Dimensions: {
            // The starting values make an empty sheet come out as zeros: lastRow + 1 and lastCol +
            // 1 are 0, and the two first values are replaced by 0. Ends are exclusive, so cells in
            // rows 2 to 9 and columns 1 to 3 give 2, 10, 1, 4.
            int firstRow = -1, lastRow = -1, firstCol = 256, lastCol = -1;
            for (std::size_t r = 0; r < m_rows.size(); ++r) {
                const auto& cells = m_rows[r].cells;
                if (cells.empty())
                    continue;
                if (firstRow < 0)
                    firstRow = static_cast<int>(r);
                lastRow = static_cast<int>(r);
                firstCol = std::min<int>(firstCol, cells.front().column);
                lastCol = std::max<int>(lastCol, cells.back().column);
            }
            std::string d;
            append32(d, static_cast<std::uint32_t>(firstRow < 0 ? 0 : firstRow));
            append32(d, static_cast<std::uint32_t>(lastRow + 1));
            append16(d, static_cast<std::uint16_t>(firstRow < 0 ? 0 : firstCol));
            append16(d, static_cast<std::uint16_t>(lastCol + 1));
            append16(d, 0);
            appendRecord(out, sid::Dimensions, d);
            break;
        }
        case Slot::Cells:
            writeCells(out, sink);
            break;
        case Slot::Merges:
            // 1500 merges become records of 1027 and 473; with no merges, no record is written.
            for (std::size_t k = 0; k < m_merges.size(); k += kMergesPerRecord) {
                std::size_t n = std::min(kMergesPerRecord, m_merges.size() - k);
                std::string d;
                append16(d, static_cast<std::uint16_t>(n));
                for (std::size_t j = k; j < k + n; ++j) {
                    append16(d, static_cast<std::uint16_t>(m_merges[j].r1));
                    append16(d, static_cast<std::uint16_t>(m_merges[j].r2));
                    append16(d, static_cast<std::uint16_t>(m_merges[j].c1));
                    append16(d, static_cast<std::uint16_t>(m_merges[j].c2));
                }
                appendRecord(out, sid::MergeCells, d);
            }
            break;
        }
    }
    spill(out, sink, 1);
}

// Runs a complete serialize() and adds up the pieces, so the result matches what a save of the
// same state writes, at the cost of generating it all.
std::size_t BiffSheet::serializedSize() const {
    std::size_t size = 0;
    serialize([&](std::string_view piece) { size += piece.size(); });
    return size;
}

// Writes the longest run of RK numbers in adjacent columns starting at first and returns how many
// cells it covered. 0 means that the first cell has no RK form and nothing was written.
std::size_t BiffSheet::writeRkRun(std::string& out, int row, const std::vector<BiffCell>& cells,
                                  std::size_t first) {
    std::vector<std::uint32_t> rks;
    for (std::size_t k = first; k < cells.size(); ++k) {
        const BiffCell& c = cells[k];
        std::uint32_t rk = 0;
        // The run ends at a cell that is not a number, has no exact RK form or leaves a gap in the
        // columns, as MULRK implies consecutive columns. The first cell has no neighbour to be
        // compared with.
        if (c.type != BiffCell::Number || !encodeRk(c.number, rk) ||
            (k > first && c.column != cells[k - 1].column + 1))
            break;
        rks.push_back(rk);
    }
    if (rks.empty())
        return 0;
    std::string d;
    append16(d, static_cast<std::uint16_t>(row));
    append16(d, cells[first].column);
    for (std::size_t k = 0; k < rks.size(); ++k) {
        append16(d, cells[first + k].xf);
        append32(d, rks[k]);
    }
    if (rks.size() == 1) {
        appendRecord(out, sid::Rk, d);
    } else {
        // MULRK closes with its last column: three cells from column 3 end with 5.
        append16(d, static_cast<std::uint16_t>(cells[first].column + rks.size() - 1));
        appendRecord(out, sid::MulRk, d);
    }
    return rks.size();
}

// Works in blocks of 32 rows: first the ROW records of the block, then the cells of those rows.
// The buffer is offered to the sink between blocks, so it can grow past kPiece within one.
void BiffSheet::writeCells(std::string& out, const CompoundFile::Sink& sink) const {
    const int rows = static_cast<int>(m_rows.size());
    std::string d;
    for (int block = 0; block < rows; block += kRowsPerBlock) {
        spill(out, sink, kPiece);
        int end = std::min(rows, block + kRowsPerBlock);
        for (int r = block; r < end; ++r) {
            const BiffRow& row = m_rows[static_cast<std::size_t>(r)];
            if (row.record.empty() && row.cells.empty())
                continue;
            // A row with cells but no ROW record of its own gets a default one; the fields left at
            // zero here include the three filled in below.
            if (row.record.empty()) {
                d.assign(16, '\0');
                put16(d.data() + 6, static_cast<std::uint16_t>(m_defaultHeight));
                put16(d.data() + 12, 0x0100);
                put16(d.data() + 14, 0x000F);
            } else {
                d = row.record;
            }
            // The stored record may be older than the present cells, so its row number and column
            // span are set afresh. The end is exclusive: cells in columns 2 to 5 give 2 and 6.
            put16(d.data(), static_cast<std::uint16_t>(r));
            put16(d.data() + 2, row.cells.empty() ? 0 : row.cells.front().column);
            put16(d.data() + 4,
                  row.cells.empty() ? 0 : static_cast<std::uint16_t>(row.cells.back().column + 1));
            appendRecord(out, sid::Row, d);
        }
        for (int r = block; r < end; ++r) {
            const auto& cells = m_rows[static_cast<std::size_t>(r)].cells;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (std::size_t run = writeRkRun(out, r, cells, k); run > 0) {
                    // The loop adds the remaining 1, so the next cell looked at is the first one
                    // after the run.
                    k += run - 1;
                    continue;
                }
                const BiffCell& c = cells[k];
                d.clear();
                append16(d, static_cast<std::uint16_t>(r));
                append16(d, c.column);
                append16(d, c.xf);
                switch (c.type) {
                case BiffCell::Blank:
                    appendRecord(out, sid::Blank, d);
                    break;
                case BiffCell::Number: // one without an exact RK form
                    appendDouble(d, c.number);
                    appendRecord(out, sid::Number, d);
                    break;
                case BiffCell::String:
                    append32(d, c.index);
                    appendRecord(out, sid::LabelSst, d);
                    break;
                case BiffCell::BoolErr:
                    d.push_back(static_cast<char>(c.boolErr));
                    d.push_back(c.isError ? '\1' : '\0');
                    appendRecord(out, sid::BoolErr, d);
                    break;
                case BiffCell::Formula: {
                    const BiffFormula& f = m_formulas[c.index];
                    d += f.value;
                    append16(d, f.grbit);
                    append32(d, f.chn);
                    append16(d, static_cast<std::uint16_t>(f.rgce.size()));
                    d += f.rgce;
                    d += f.rgcb;
                    appendRecord(out, sid::Formula, d);
                    // Must come directly after the formula, since parseCell() ties such records to
                    // the formula read last.
                    for (const auto& a : f.attached)
                        appendRecord(out, a);
                    break;
                }
                }
            }
        }
    }
}

} // namespace xls
