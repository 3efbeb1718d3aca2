/*
 * The table header.
 *
 * Byte layout (little-endian):
 *   0      version (0x03 level III/IV without memo; 0x83, 0x8B with memo; 0x30 and others read)
 *   1-3    date of the last change: YY (year - 1900), MM, DD
 *   4-7    record count (u32)
 *   8-9    header length = 32 + 32 * fields + 1 (the data start; some writers add a byte or more)
 *   10-11  record length = 1 (deletion flag) + sum of field widths (some writers add bytes)
 *   14     incomplete-transaction flag, 15 encryption flag, 28 production index flag
 *   16-19  change counter (u32): every commit of this engine adds one (see Table::changeStamp);
 *          20-27 are kept as found
 *   29     language driver (0xC8 = code page 1250); kept as found, 0xC8 on new files
 *   32..   one 32-byte descriptor per field: name 0-10 (NUL padded), type 11, width 16,
 *          decimals 17 (character fields: high byte of the width, as Clipper and FoxPro write it)
 *   then 0x0D (missing in some files), then the records, then 0x1A (missing in some files).
 *
 * Limits checked on read: header length within the file and large enough for the descriptors,
 * record length at least 1 + the sum of the widths, widths valid for their type, known types
 * only (C N D L F), printable names. A header that fails a check is a DbError, never a guess.
 *
 * Called by table.cpp when a table is opened or created and by restructure.cpp.
 */
#include "dbf/header.h"

#include "dbf/error.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace dbf {
namespace {

std::uint16_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t u32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}

void put16(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

std::string describe(const FieldDescriptor& f) {
    std::string s = f.name + " " + static_cast<char>(f.type) + "(" + std::to_string(f.length);
    if (f.type == FieldType::Numeric || f.type == FieldType::Float) {
        s += "," + std::to_string(f.decimals);
    }
    return s + ")";
}

// Width and decimals valid for the type; empty when fine, else the reason.
std::string checkWidth(const FieldDescriptor& f) {
    switch (f.type) {
    case FieldType::Character:
        if (f.length < 1 || f.length > 254) {
            return "a character field is 1 to 254 bytes wide";
        }
        break;
    case FieldType::Numeric:
    case FieldType::Float:
        if (f.length < 1 || f.length > 20) {
            return "a numeric field is 1 to 20 digits wide";
        }
        if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2)) {
            return "a numeric field needs room for its decimals, the point and one digit";
        }
        break;
    case FieldType::Date:
        if (f.length != 8) {
            return "a date field is 8 bytes wide";
        }
        break;
    case FieldType::Logical:
        if (f.length != 1) {
            return "a logical field is 1 byte wide";
        }
        break;
    }
    return {};
}

} // namespace

void validateFields(const std::string& path, const std::vector<FieldDescriptor>& fields) {
    if (fields.empty()) {
        throw DbError(path, "a table needs at least one field");
    }
    if (fields.size() > 255) {
        throw DbError(path, "a table holds at most 255 fields");
    }
    std::set<std::string> names;
    std::size_t width = 1;
    for (const FieldDescriptor& f : fields) {
        if (f.name.empty() || f.name.size() > 10) {
            throw DbError(path, "field name \"" + f.name + "\" must have 1 to 10 characters");
        }
        for (const char c : f.name) {
            const auto u = static_cast<unsigned char>(c);
            if (!(std::isupper(u) || std::isdigit(u) || c == '_')) {
                throw DbError(path, "field name \"" + f.name +
                                        "\" may hold only capital letters, digits and _");
            }
        }
        if (!std::isupper(static_cast<unsigned char>(f.name[0]))) {
            throw DbError(path, "field name \"" + f.name + "\" must start with a letter");
        }
        if (!names.insert(f.name).second) {
            throw DbError(path, "field " + f.name + " appears twice");
        }
        const std::string bad = checkWidth(f);
        if (!bad.empty()) {
            throw DbError(path, "field " + describe(f) + ": " + bad);
        }
        width += static_cast<std::size_t>(f.length);
    }
    if (width > 65535) {
        throw DbError(path, "a record holds at most 65535 bytes");
    }
}

std::uint32_t computeOffsets(Layout& layout) {
    layout.offsets.clear();
    std::uint32_t at = 1;
    for (const FieldDescriptor& f : layout.fields) {
        layout.offsets.push_back(at);
        at += static_cast<std::uint32_t>(f.length);
    }
    layout.recordLength = static_cast<std::uint16_t>(std::min<std::uint32_t>(at, 65535));
    return at;
}

Layout parseHeader(const std::string& path, const std::string& bytes, std::uint64_t fileSize,
                   int firstDataByte) {
    if (bytes.size() < kHeaderPrefix || fileSize < kHeaderPrefix) {
        throw DbError(path, "the file is too short to be a dBASE table");
    }
    Layout layout;
    layout.version = static_cast<unsigned char>(bytes[0]);
    layout.languageDriver = static_cast<unsigned char>(bytes[29]);
    layout.headerCount = u32(bytes, 4);
    layout.headerLength = u16(bytes, 8);
    layout.recordLength = u16(bytes, 10);
    const unsigned level = layout.version & 0x07u;
    if (level != 3 && level != 4 && layout.version != 0x30 && layout.version != 0x31 &&
        layout.version != 0x32 && layout.version != 0xF5 && layout.version != 0xFB) {
        throw DbError(path,
                      "not a dBASE table (version byte " + std::to_string(layout.version) + ")");
    }
    if (bytes[15] != 0) {
        throw DbError(path, "the table is encrypted; this program cannot read it");
    }
    if (layout.headerLength < kHeaderPrefix + kDescriptorSize) {
        throw DbError(path, "damaged header: header length " + std::to_string(layout.headerLength) +
                                " leaves no room for fields");
    }
    if (layout.headerLength > fileSize || bytes.size() < layout.headerLength) {
        throw DbError(path, "the file is truncated: the header alone needs " +
                                std::to_string(layout.headerLength) + " bytes");
    }
    if (layout.recordLength < 2) {
        throw DbError(path, "damaged header: record length " + std::to_string(layout.recordLength));
    }
    std::size_t at = kHeaderPrefix;
    std::set<std::string> names;
    while (at + kDescriptorSize <= layout.headerLength && bytes[at] != kFieldTerminator &&
           bytes[at] != '\0') {
        const char* d = bytes.data() + at;
        std::string name(d, std::find(d, d + 11, '\0'));
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
        for (const char c : name) {
            const auto u = static_cast<unsigned char>(c);
            if (u <= 0x20 || u >= 0x7F) {
                throw DbError(path, "damaged field descriptor " +
                                        std::to_string(layout.fields.size() + 1) +
                                        ": the name holds unprintable bytes");
            }
        }
        if (name.empty()) {
            throw DbError(path, "damaged field descriptor " +
                                    std::to_string(layout.fields.size() + 1) + ": no name");
        }
        std::string upper = name;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (!names.insert(upper).second) {
            throw DbError(path, "damaged header: field " + name + " appears twice");
        }
        FieldDescriptor f;
        f.name = name;
        const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(d[11])));
        const int width = static_cast<unsigned char>(d[16]);
        const int decimals = static_cast<unsigned char>(d[17]);
        switch (type) {
        case 'C':
            f.type = FieldType::Character;
            f.length = width + 256 * decimals;
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            f.type = type == 'N' ? FieldType::Numeric : FieldType::Float;
            f.length = width;
            f.decimals = decimals;
            break;
        case 'D':
            f.type = FieldType::Date;
            f.length = width;
            break;
        case 'L':
            f.type = FieldType::Logical;
            f.length = width;
            break;
        default:
            throw DbError(
                path,
                "field " + name + " has a type this program cannot read ('" +
                    std::string(1, std::isprint(static_cast<unsigned char>(type)) ? type : '?') +
                    "')");
        }
        // Other writers go further than this program creates: character fields past 254 bytes
        // and numbers up to 32 digits read fine.
        std::string bad;
        if (f.type == FieldType::Character) {
            bad = f.length < 1 ? "a character field is at least 1 byte wide" : "";
        } else if (f.type == FieldType::Numeric || f.type == FieldType::Float) {
            bad = f.length < 1 || f.length > 32 || f.decimals >= f.length
                      ? "a numeric field is 1 to 32 digits wide, more than its decimals"
                      : "";
        } else {
            bad = checkWidth(f);
        }
        if (!bad.empty()) {
            throw DbError(path, "damaged field descriptor " + describe(f) + ": " + bad);
        }
        layout.fields.push_back(std::move(f));
        at += kDescriptorSize;
    }
    if (layout.fields.empty()) {
        throw DbError(path, "damaged header: no field descriptors");
    }
    if (at >= layout.headerLength || (bytes[at] != kFieldTerminator && bytes[at] != '\0')) {
        // No terminator: the descriptors must end exactly where the records begin, and the
        // next byte must look like the start of a record (or the end of the data).
        const bool fits =
            at == layout.headerLength && (firstDataByte < 0 || firstDataByte == ' ' ||
                                          firstDataByte == '*' || firstDataByte == kEndOfFile);
        if (!fits) {
            throw DbError(path, "damaged header: the header length " +
                                    std::to_string(layout.headerLength) +
                                    " does not match the field descriptors");
        }
    }
    const std::uint16_t declared = layout.recordLength;
    const std::uint32_t needed = computeOffsets(layout);
    layout.recordLength = declared;
    if (needed > declared) {
        throw DbError(path, "damaged header: the fields need " + std::to_string(needed) +
                                " bytes per record but the header gives " +
                                std::to_string(declared));
    }
    return layout;
}

std::string buildHeader(Layout& layout, std::uint32_t count, const Today& date) {
    computeOffsets(layout);
    const std::size_t length = kHeaderPrefix + kDescriptorSize * layout.fields.size() + 1;
    layout.headerLength = static_cast<std::uint16_t>(length);
    layout.headerCount = count;
    std::string b(length, '\0');
    b[0] = static_cast<char>(layout.version);
    writeDateAndCount(b.data() + 1, date, count);
    put16(b.data() + 8, static_cast<std::uint32_t>(length));
    put16(b.data() + 10, layout.recordLength);
    b[29] = static_cast<char>(layout.languageDriver);
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldDescriptor& f = layout.fields[i];
        char* d = b.data() + kHeaderPrefix + kDescriptorSize * i;
        std::copy(f.name.begin(), f.name.begin() + std::min<std::ptrdiff_t>(10, std::ssize(f.name)),
                  d);
        d[11] = static_cast<char>(f.type);
        if (f.type == FieldType::Character) {
            d[16] = static_cast<char>(f.length & 0xFF);
            d[17] = static_cast<char>(f.length >> 8);
        } else {
            d[16] = static_cast<char>(f.length);
            d[17] = static_cast<char>(f.decimals);
        }
    }
    b[length - 1] = kFieldTerminator;
    return b;
}

std::uint32_t changeCounter(const char* prefix) {
    std::uint32_t counter = 0;
    for (std::size_t i = 4; i-- > 0;) {
        counter = (counter << 8) | static_cast<unsigned char>(prefix[kChangeCounterAt + i]);
    }
    return counter;
}

void putChangeCounter(char* prefix, std::uint32_t counter) {
    put32(prefix + kChangeCounterAt, counter);
}

void writeDateAndCount(char* bytes7, const Today& date, std::uint32_t count) {
    bytes7[0] = static_cast<char>(std::clamp(date.year - 1900, 0, 255));
    bytes7[1] = static_cast<char>(date.month);
    bytes7[2] = static_cast<char>(date.day);
    put32(bytes7 + 3, count);
}

} // namespace dbf
