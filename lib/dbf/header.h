#pragma once
// dbf::Layout: what the header of a table says (version, lengths, fields and their offsets in a
// record), parsed with every check that keeps a damaged header from producing wrong rows, and
// written back for new or restructured tables.

#include "dbf/field.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dbf {

inline constexpr std::size_t kHeaderPrefix = 32; // fixed part before the field descriptors
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr char kFieldTerminator = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr unsigned char kVersionLevel3 = 0x03;
inline constexpr unsigned char kDriverCp1250 = 0xC8;

struct Layout {
    unsigned char version = kVersionLevel3;
    unsigned char languageDriver = kDriverCp1250;
    std::uint32_t headerCount = 0; // record count as the header states it
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::vector<FieldDescriptor> fields;
    std::vector<std::uint32_t> offsets; // of each field within a record (the flag is byte 0)
};

struct Today {
    int year = 0;
    int month = 0;
    int day = 0;
};
Today today();

// Checks a descriptor list for a new table (names, types, widths); throws DbError for `path`.
void validateFields(const std::string& path, const std::vector<FieldDescriptor>& fields);

// Parses the header bytes (`bytes` holds at least the first 32 bytes, and headerLength bytes when
// the file has them). `fileSize` is the size of the whole file; `firstDataByte` the byte at the
// header length (-1 past the end). Throws DbError naming `path`.
Layout parseHeader(const std::string& path, const std::string& bytes, std::uint64_t fileSize,
                   int firstDataByte);

// Builds a complete header (prefix, descriptors, terminator) for `layout`'s fields, keeping its
// version and language driver; fills in headerLength, recordLength and offsets.
std::string buildHeader(Layout& layout, std::uint32_t count, const Today& date);

// The 7 bytes 1..7 of the header: date YY MM DD and the record count.
void writeDateAndCount(char* bytes7, const Today& date, std::uint32_t count);

// Bytes 16-19 of the header: the change counter (u32) that every commit of this engine bumps, so
// that a reader can tell cheaply that the table changed (see Table::changeStamp).
inline constexpr std::size_t kChangeCounterAt = 16;
std::uint32_t changeCounter(const char* prefix);
void putChangeCounter(char* prefix, std::uint32_t counter);

// Computes offsets and the record length (1 + sum of widths) for `fields`; returns that sum,
// which may exceed what the 16-bit record length can say (the caller refuses such a layout).
std::uint32_t computeOffsets(Layout& layout);

} // namespace dbf
