/*
 * Cuts a Workbook stream into records and writes records back as a header plus payload. Splitting
 * hangs a CONTINUE payload on the record before it, if there is one, and appending a Record emits
 * those payloads again in order, each under its own CONTINUE header. joined() gives the contents
 * as one string, in which the cut positions can no longer be seen.
 */
#include "xls/biffrecords.h"

#include "xls/bytes.h"
#include "xls/error.h"

namespace xls {

std::string Record::joined() const {
    std::string s = data;
    for (const auto& c : continues)
        s += c;
    return s;
}

std::vector<Record> splitRecords(std::string_view stream) {
    std::vector<Record> records;
    std::size_t pos = 0;
    while (pos + 4 <= stream.size()) {
        std::uint16_t id = get16(stream.data() + pos);
        std::uint16_t len = get16(stream.data() + pos + 2);
        if (pos + 4 + len > stream.size())
            throw XlsError("damaged file: a record of the Workbook stream is truncated");
        std::string_view data = stream.substr(pos + 4, len);
        pos += 4 + len;
        if (id == sid::Continue && !records.empty()) {
            records.back().continues.emplace_back(data);
            continue;
        }
        records.push_back(Record{id, std::string(data), {}, pos - 4 - len});
        // Padding after the last EOF (streams are often rounded up with zeros).
        if (id == 0 && len == 0) {
            // The zero header has already been appended as a record, so it is taken off again;
            // nothing after it is read.
            records.pop_back();
            break;
        }
    }
    return records;
}

void appendRecord(std::string& out, std::uint16_t id, std::string_view data) {
    append16(out, id);
    append16(out, static_cast<std::uint16_t>(data.size()));
    out.append(data);
}

void appendRecord(std::string& out, const Record& record) {
    appendRecord(out, record.sid, record.data);
    for (const auto& c : record.continues)
        appendRecord(out, sid::Continue, c);
}

} // namespace xls
