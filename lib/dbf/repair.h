#pragma once
// Finding and repairing damaged records of a table whose header is sound: records that do not
// start with a deletion flag or hold a value the engine cannot read (a 0x1A hole, a garbage
// record), a record count that disagrees with the file, a torn tail. A repair keeps every record
// that passes the checks, in their order, and nothing else; it never guesses at a damaged one.
// A header that cannot be parsed is beyond repair here (the open throws DbError).

#include <cstdint>
#include <string>
#include <vector>

namespace dbf {

// A record a repair leaves out: its number in the damaged file (1-based, counted from the header
// length in steps of the record length), its bytes as the file held them, and why.
struct DroppedRecord {
    enum class Why {
        EndOfFileMark, // it starts with 0x1A, the mark after the last record
        NoFlag,        // its first byte is neither ' ' nor '*'
        BadValue,      // field `field` holds what no reader can decode
        Torn           // the file ends inside it
    };
    std::uint64_t number = 0;
    std::string raw;
    Why why = Why::NoFlag;
    std::string field;  // BadValue: the field's name
    std::string reason; // the same in words, naming the value
};

struct TableDamage {
    std::uint32_t headerCount = 0; // the record count the header states
    std::uint32_t slots = 0;       // whole records the file holds
    std::uint32_t kept = 0;        // records that pass the checks
    std::vector<DroppedRecord> dropped;
    bool damaged() const { return !dropped.empty() || headerCount != slots; }
};

// Reads every record of the table (shared, as a reader) and says what a repair would do.
// Throws DbError when the table cannot be opened.
TableDamage inspectTable(const std::string& path);

// Repairs the table in place when inspectTable finds damage: first the whole file is copied to
// `damagedCopy` (which must not exist), then the table is rewritten with the records kept and a
// header that counts them, under the same crash-safe rewrite as a pack. Needs the table to itself
// (throws DbError when another program has it open). Returns what was found; nothing is written
// when the table is sound.
TableDamage repairTable(const std::string& path, const std::string& damagedCopy);

} // namespace dbf
