#pragma once
// Cell: the value of one spreadsheet cell as the library hands it out (a copy, not a handle).

#include <string>

namespace xls {

enum class CellKind { Empty, Text, Number, Boolean, Error };

struct Cell {
    CellKind kind = CellKind::Empty;
    std::string text;     // Text: UTF-8
    double number = 0.0;  // Number
    bool boolean = false; // Boolean
    int errorCode = 0;    // Error: the BIFF error code (0x07 #DIV/0!, 0x2A #N/A, ...)
    bool formula = false; // the value is a formula's last cached result
    int format = 0;       // the cell's format index (XF in .xls, style index s in .xlsx)

    // The value as the template engine compares it: text as is, numbers in their shortest
    // round-trip form ("12", "0.5"), booleans "TRUE"/"FALSE", errors "#N/A" and the like.
    std::string toText() const;
};

} // namespace xls
