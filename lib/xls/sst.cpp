/*
 * Turns a shared-string record and its continuations into numbered entries and back. Loading pulls
 * each field through a reader that joins the payloads, then an add step numbers the entry by
 * position and indexes it by text when it has no runs or phonetic data. Saving walks the entries
 * in that order, so indexes held by cells stay valid, and starts a new record when the current
 * payload has no room. Within characters the new record opens with a width byte; elsewhere the
 * data simply goes on.
 */
#include "xls/sst.h"

#include "xls/bytes.h"
#include "xls/error.h"
#include "xls/unicode.h"

namespace xls {

namespace {

// Reads the SST payload and its CONTINUE payloads as one sequence while knowing the boundaries.
class Pieces {
public:
    // The parts are views, not copies, so the record's bytes must outlive this reader.
    explicit Pieces(const Record& r) {
        m_parts.push_back(r.data);
        for (const auto& c : r.continues)
            m_parts.push_back(c);
    }
    bool atEnd() {
        skipEmpty();
        return m_part >= m_parts.size();
    }
    std::size_t leftInPart() {
        skipEmpty();
        return m_part < m_parts.size() ? m_parts[m_part].size() - m_pos : 0;
    }
    std::uint8_t u8() {
        skipEmpty();
        if (m_part >= m_parts.size())
            throw XlsError("damaged file: the shared-string table is truncated");
        return static_cast<std::uint8_t>(m_parts[m_part][m_pos++]);
    }
    std::uint16_t u16() {
        // The low byte is read in its own statement, since C++ does not fix the order in which the
        // operands of | are evaluated. Going through u8() lets a number straddle two parts.
        std::uint16_t a = u8();
        return static_cast<std::uint16_t>(a | (u8() << 8));
    }
    std::uint32_t u32() {
        std::uint32_t a = u16();
        return a | (std::uint32_t(u16()) << 16);
    }
    std::string bytes(std::size_t n) {
        std::string out;
        while (out.size() < n) {
            std::size_t left = leftInPart();
            if (left == 0)
                throw XlsError("damaged file: the shared-string table is truncated");
            std::size_t take = std::min(left, n - out.size());
            out.append(m_parts[m_part], m_pos, take);
            m_pos += take;
        }
        return out;
    }
    // Characters: when they run into a new part, a fresh grbit byte gives the width of the rest.
    std::u16string chars(std::size_t count, bool high) {
        std::u16string out;
        out.reserve(count);
        while (out.size() < count) {
            if (m_part >= m_parts.size())
                throw XlsError("damaged file: the shared-string table is truncated");
            // This boundary is handled here and not by skipEmpty(), which would step over it and
            // let the width byte be taken for text. With 5 one-byte characters wanted and 3 bytes
            // left, the loop takes 3, moves on, reads the flag, then takes the other 2, from 4
            // bytes if the flag's low bit is set.
            if (m_pos >= m_parts[m_part].size()) {
                ++m_part;
                m_pos = 0;
                if (m_part >= m_parts.size() || m_parts[m_part].empty())
                    throw XlsError("damaged file: the shared-string table is truncated");
                high = (static_cast<unsigned char>(m_parts[m_part][m_pos++]) & 0x01) != 0;
                continue;
            }
            std::size_t width = high ? 2 : 1;
            std::size_t fit = (m_parts[m_part].size() - m_pos) / width;
            if (fit == 0)
                throw XlsError("damaged file: a shared string is split inside a character");
            std::size_t take = std::min(fit, count - out.size());
            out += decodeBiffChars(m_parts[m_part].substr(m_pos, take * width), high);
            m_pos += take * width;
        }
        return out;
    }

private:
    void skipEmpty() {
        while (m_part < m_parts.size() && m_pos >= m_parts[m_part].size()) {
            ++m_part;
            m_pos = 0;
        }
    }
    std::vector<std::string_view> m_parts;
    std::size_t m_part = 0;
    std::size_t m_pos = 0;
};

class SstWriter {
public:
    std::string records;
    void flush() {
        appendRecord(records, m_first ? sid::Sst : sid::Continue, m_cur);
        m_first = false;
        m_cur.clear();
    }
    std::size_t space() const { return kMaxRecordData - m_cur.size(); }
    // After a flush the payload is empty, so n must not exceed kMaxRecordData. The largest request
    // made here is 11 bytes: a 9-byte header and one 16-bit character.
    void ensure(std::size_t n) {
        if (space() < n)
            flush();
    }
    std::string m_cur;

private:
    bool m_first = true;
};

bool needsHighByte(const std::u16string& s) {
    for (char16_t c : s)
        if (c > 0xFF)
            return true;
    return false;
}

} // namespace

void SharedStrings::load(const Record& sst) {
    m_entries.clear();
    m_plain.clear();
    Pieces in(sst);
    in.u32(); // total references, recomputed on save
    std::uint32_t unique = in.u32();
    // A count larger than the data holds ends the loop quietly after the last entry; an entry cut
    // off midway still throws.
    for (std::uint32_t i = 0; i < unique && !in.atEnd(); ++i) {
        Entry e;
        std::uint16_t cch = in.u16();
        std::uint8_t grbit = in.u8();
        // The phonetic size comes before the characters but its data after the runs, so it is kept
        // here until then.
        std::uint32_t ext = 0;
        if (grbit & 0x08)
            e.runCount = in.u16();
        if (grbit & 0x04)
            ext = in.u32();
        e.text = in.chars(cch, grbit & 0x01);
        e.runs = in.bytes(std::size_t(e.runCount) * 4);
        e.extRst = in.bytes(ext);
        add(std::move(e));
    }
}

std::uint32_t SharedStrings::add(Entry e) {
    auto index = static_cast<std::uint32_t>(m_entries.size());
    // Entries with runs or phonetic data stay out of the lookup, so new plain text does not pick
    // up their formatting. emplace leaves an existing key alone, so of two equal plain strings the
    // first index is the one found. The text is copied before the entry is moved from below.
    if (e.runCount == 0 && e.extRst.empty())
        m_plain.emplace(e.text, index);
    m_entries.push_back(std::move(e));
    return index;
}

std::uint32_t SharedStrings::add(std::string_view utf8) {
    std::u16string t = utf8ToUtf16(utf8);
    if (t.size() > kMaxTextLength)
        throw XlsError("a cell text is longer than " + std::to_string(kMaxTextLength) +
                       " characters");
    if (auto it = m_plain.find(t); it != m_plain.end())
        return it->second;
    Entry e;
    e.text = std::move(t);
    return add(std::move(e));
}

std::string SharedStrings::text(std::uint32_t index) const {
    return index < m_entries.size() ? utf16ToUtf8(m_entries[index].text) : std::string();
}

std::string SharedStrings::serialize(std::uint32_t references) const {
    SstWriter w;
    append32(w.m_cur, references);
    append32(w.m_cur, static_cast<std::uint32_t>(m_entries.size()));
    for (const auto& e : m_entries) {
        bool high = needsHighByte(e.text);
        std::size_t width = high ? 2 : 1;
        std::uint8_t grbit = static_cast<std::uint8_t>(
            (high ? 0x01 : 0) | (e.extRst.empty() ? 0 : 0x04) | (e.runCount ? 0x08 : 0));
        std::size_t header = 3 + (e.runCount ? 2 : 0) + (e.extRst.empty() ? 0 : 4);
        w.ensure(header + (e.text.empty() ? 0 : width));
        append16(w.m_cur, static_cast<std::uint16_t>(e.text.size()));
        w.m_cur.push_back(static_cast<char>(grbit));
        if (e.runCount)
            append16(w.m_cur, e.runCount);
        if (!e.extRst.empty())
            append32(w.m_cur, static_cast<std::uint32_t>(e.extRst.size()));
        std::size_t done = 0;
        while (done < e.text.size()) {
            // Only whole characters fit: with 7 bytes free and width 2, three go in and the odd
            // byte stays unused. The record then closes and the next opens with the width byte
            // that chars() expects.
            std::size_t fit = w.space() / width;
            if (fit == 0) {
                w.flush();
                w.m_cur.push_back(static_cast<char>(high ? 0x01 : 0x00));
                continue;
            }
            std::size_t take = std::min(fit, e.text.size() - done);
            for (std::size_t k = 0; k < take; ++k) {
                char16_t c = e.text[done + k];
                if (high)
                    append16(w.m_cur, c);
                else
                    w.m_cur.push_back(static_cast<char>(c));
            }
            done += take;
        }
        for (std::size_t k = 0; k < e.runs.size(); k += 4) {
            w.ensure(4);
            w.m_cur.append(e.runs, k, 4);
        }
        std::size_t off = 0;
        while (off < e.extRst.size()) {
            if (w.space() == 0)
                w.flush();
            std::size_t take = std::min(w.space(), e.extRst.size() - off);
            w.m_cur.append(e.extRst, off, take);
            off += take;
        }
    }
    // Writes out the last payload. Even an empty table has its 8 count bytes here, so at least one
    // record results.
    w.flush();
    return w.records;
}

} // namespace xls
