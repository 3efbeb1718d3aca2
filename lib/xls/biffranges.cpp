// Records of a worksheet that name cell ranges outside the cell table, moved by row and column
// edits like the formulas are:
//   CONDFMT 0x01B0: ccf u16 | nID u16 | refBound Ref8U | cref u16 | cref x Ref8U
//   CF      0x01B1: ct u8 | cp u8 | cce1 u16 | cce2 u16 | formats ... | rgce1 | rgce2 (at the end)
//   DV      0x01BE: flags u32 | 4 x XLUnicodeString | cce u16 | u16 | rgce | cce u16 | u16 | rgce
//                   | cref u16 | cref x Ref8U          (DVAL 0x01B2 counts the DV records)
//   HLINK   0x01B8: Ref8U | ...                         NOTE 0x001C: rw u16 | col u16 | ...
//   HORIZONTALPAGEBREAKS 0x001B / VERTICALPAGEBREAKS 0x001A: n u16 | n x (at u16, from, to u16)
//   MSODRAWING 0x00EC: OfficeArt records (ver/inst u16 | type u16 | length u32 | body; ver 0xF
//                   is a container); the client anchor 0xF010 of a shape (picture, comment box):
//                   flags u16 | colLeft dxLeft rwTop dyTop colRight dxRight rwBottom dyBottom u16
// Ref8U = rwFirst rwLast colFirst colLast (u16 each). A range wholly deleted drops out; a DV or
// CONDFMT left with no range is removed (with its CF records). CF formulas use RefN tokens
// relative to the first range, which need no change; their absolute Ref tokens are moved.

#include "xls/biffsheet.h"

#include "xls/bytes.h"

#include <algorithm>

namespace xls {

namespace {

using formula::moveEndpoint;

constexpr std::uint16_t kDrawing = 0x00EC, kClientAnchor = 0xF010;
constexpr std::uint16_t kCondFmt = 0x01B0, kCf = 0x01B1, kDval = 0x01B2, kDv = 0x01BE,
                        kHlink = 0x01B8, kNote = 0x001C, kHBreaks = 0x001B, kVBreaks = 0x001A;

// Moves the Ref8U at p; false when the range was wholly deleted or pushed off the sheet.
bool moveRef8(char* p, const formula::Edit& e) {
    char* a = p + (e.columns ? 4 : 0);
    char* b = p + (e.columns ? 6 : 2);
    const int limit = e.columns ? formula::kMaxColumn : formula::kMaxRow;
    int first = get16(a), last = get16(b);
    if (first == 0 && last >= limit)
        return true; // whole rows or columns
    int nf = moveEndpoint(first, e, true), nl = moveEndpoint(last, e, false);
    if (nf > nl || nf > limit)
        return false;
    put16(a, static_cast<std::uint16_t>(nf));
    put16(b, static_cast<std::uint16_t>(std::min(nl, limit)));
    return true;
}

// Moves a list "cref u16 | cref x Ref8U" starting at `at`; returns the ranges left.
std::size_t moveRangeList(std::string& d, std::size_t at, const formula::Edit& e) {
    if (at + 2 > d.size())
        return 1; // unreadable: leave alone
    std::size_t n = get16(d.data() + at);
    if (at + 2 + 8 * n > d.size())
        return 1;
    std::string kept;
    std::size_t left = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::string r = d.substr(at + 2 + 8 * i, 8);
        if (moveRef8(r.data(), e)) {
            kept += r;
            ++left;
        }
    }
    std::string head = d.substr(0, at);
    append16(head, static_cast<std::uint16_t>(left));
    d = head + kept + d.substr(at + 2 + 8 * n);
    return left;
}

void moveTokens(std::string& d, std::size_t at, std::size_t cce, const formula::Edit& e,
                const formula::Scope& scope) {
    if (cce == 0 || at + cce > d.size())
        return;
    std::string rgce = d.substr(at, cce);
    if (formula::applyEdit(rgce, e, scope))
        d.replace(at, cce, rgce);
}

// Moves the cell anchors of the shapes in one MSODRAWING payload.
void moveAnchors(std::string& d, const formula::Edit& e) {
    const int limit = e.columns ? formula::kMaxColumn : formula::kMaxRow;
    std::size_t pos = 0;
    while (pos + 8 <= d.size()) {
        std::uint16_t verInst = get16(d.data() + pos);
        std::uint16_t type = get16(d.data() + pos + 2);
        std::uint32_t length = get32(d.data() + pos + 4);
        if ((verInst & 0x0F) == 0x0F) {
            pos += 8; // a container: its children follow
            continue;
        }
        if (type == kClientAnchor && length >= 18 && pos + 8 + 18 <= d.size()) {
            char* anchor = d.data() + pos + 8;
            // columns at +2 and +10, rows at +6 and +14
            char* first = anchor + (e.columns ? 2 : 6);
            char* last = anchor + (e.columns ? 10 : 14);
            int a = moveEndpoint(get16(first), e, true), b = moveEndpoint(get16(last), e, false);
            b = std::max(a, b);
            put16(first, static_cast<std::uint16_t>(std::min(a, limit)));
            put16(last, static_cast<std::uint16_t>(std::min(b, limit)));
        }
        if (length > d.size() - pos - 8)
            break;
        pos += 8 + length;
    }
}

// Skips an XLUnicodeString at `at`; returns the offset after it, or npos.
std::size_t skipString(const std::string& d, std::size_t at) {
    if (at + 3 > d.size())
        return std::string::npos;
    std::size_t cch = get16(d.data() + at);
    bool high = d[at + 2] & 0x01;
    std::size_t end = at + 3 + cch * (high ? 2 : 1);
    return end <= d.size() ? end : std::string::npos;
}

} // namespace

void BiffSheet::adjustRangeRecords(const formula::Edit& e, const formula::Scope& scope) {
    std::vector<Item> out;
    out.reserve(m_items.size());
    bool dropCf = false;
    int removedDv = 0;
    for (auto& item : m_items) {
        Record& r = item.record;
        std::string& d = r.data;
        if (item.slot != Slot::Opaque || !r.continues.empty()) {
            out.push_back(std::move(item));
            continue;
        }
        switch (r.sid) {
        case kCondFmt:
            dropCf = false;
            if (d.size() >= 12) {
                if (moveRangeList(d, 12, e) == 0) {
                    dropCf = true;
                    continue;
                }
                moveRef8(d.data() + 4, e);
            }
            break;
        case kCf:
            if (dropCf)
                continue;
            if (d.size() >= 6) {
                std::size_t c1 = get16(d.data() + 2), c2 = get16(d.data() + 4);
                if (c1 + c2 <= d.size() - 6) {
                    moveTokens(d, d.size() - c1 - c2, c1, e, scope);
                    moveTokens(d, d.size() - c2, c2, e, scope);
                }
            }
            break;
        case kDv: {
            std::size_t at = 4;
            for (int k = 0; k < 4 && at != std::string::npos; ++k)
                at = skipString(d, at);
            for (int k = 0; k < 2 && at != std::string::npos; ++k) {
                if (at + 4 > d.size()) {
                    at = std::string::npos;
                    break;
                }
                std::size_t cce = get16(d.data() + at);
                moveTokens(d, at + 4, cce, e, scope);
                at = at + 4 + cce <= d.size() ? at + 4 + cce : std::string::npos;
            }
            if (at != std::string::npos && moveRangeList(d, at, e) == 0) {
                ++removedDv;
                continue;
            }
            break;
        }
        case kDrawing:
            moveAnchors(d, e);
            break;
        case kHlink:
            if (d.size() >= 8 && !moveRef8(d.data(), e))
                continue;
            break;
        case kNote:
            if (d.size() >= 4) {
                char* p = d.data() + (e.columns ? 2 : 0);
                const int limit = e.columns ? formula::kMaxColumn : formula::kMaxRow;
                put16(p,
                      static_cast<std::uint16_t>(std::min(limit, moveEndpoint(get16(p), e, true))));
            }
            break;
        case kHBreaks:
        case kVBreaks:
            if ((r.sid == kHBreaks) != e.columns && d.size() >= 2) {
                std::size_t n = get16(d.data());
                if (2 + 6 * n > d.size())
                    break;
                std::string kept;
                std::size_t left = 0;
                const int limit = e.columns ? formula::kMaxColumn : formula::kMaxRow;
                for (std::size_t i = 0; i < n; ++i) {
                    std::string b = d.substr(2 + 6 * i, 6);
                    int v = get16(b.data());
                    bool gone = formula::deletes(e, v);
                    int moved = moveEndpoint(v, e, true);
                    if (gone || moved > limit)
                        continue;
                    put16(b.data(), static_cast<std::uint16_t>(moved));
                    kept += b;
                    ++left;
                }
                std::string nd;
                append16(nd, static_cast<std::uint16_t>(left));
                d = nd + kept + d.substr(2 + 6 * n);
            }
            break;
        default:
            break;
        }
        out.push_back(std::move(item));
    }
    if (removedDv > 0) {
        for (auto& item : out) {
            if (item.record.sid == kDval && item.record.data.size() >= 18) {
                char* count = item.record.data.data() + 14;
                put32(count, get32(count) -
                                 std::min<std::uint32_t>(get32(count),
                                                         static_cast<std::uint32_t>(removedDv)));
            }
        }
    }
    m_items = std::move(out);
}

} // namespace xls
