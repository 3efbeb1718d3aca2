#pragma once
// Field descriptors and field values of a dBASE table.

#include <compare>
#include <cstdint>
#include <string>
#include <variant>

namespace dbf {

enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Date = 'D',
    Logical = 'L', // read only: never created by this program
    Float = 'F'    // read as Numeric
};

struct FieldDescriptor {
    std::string name; // upper case ASCII, at most 10 characters
    FieldType type = FieldType::Character;
    int length = 1;   // C: 1..254; N: 1..20; D: 8
    int decimals = 0; // N only
    bool operator==(const FieldDescriptor&) const = default;
};

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const Date&) const = default;
};

// A value of one field: empty (blank field), text (UTF-8, right-trimmed on read), an integer
// (N with 0 decimals), a floating number (N with decimals, F), a date, or a logical.
using Value = std::variant<std::monostate, std::string, std::int64_t, double, Date, bool>;

inline bool isEmpty(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

} // namespace dbf
