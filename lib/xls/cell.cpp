/*
 * Turns a cell value into one text form by switching on its kind, so that values of different
 * kinds can be compared as strings.
 */
#include "xls/cell.h"

#include <charconv>

namespace xls {

std::string Cell::toText() const {
    switch (kind) {
    case CellKind::Empty:
        return {};
    case CellKind::Text:
        return text;
    case CellKind::Number: {
        char buf[32];
        // Without a precision argument to_chars writes the shortest form that reads back as the
        // same double; 32 characters hold any of them.
        auto r = std::to_chars(buf, buf + sizeof buf, number);
        return std::string(buf, r.ptr);
    }
    case CellKind::Boolean:
        return boolean ? "TRUE" : "FALSE";
    case CellKind::Error:
        switch (errorCode) {
        case 0x00:
            return "#NULL!";
        case 0x07:
            return "#DIV/0!";
        case 0x0F:
            return "#VALUE!";
        case 0x17:
            return "#REF!";
        case 0x1D:
            return "#NAME?";
        case 0x24:
            return "#NUM!";
        // Code 0x2A arrives here, and so does any code not listed above.
        default:
            return "#N/A";
        }
    }
    return {};
}

} // namespace xls
