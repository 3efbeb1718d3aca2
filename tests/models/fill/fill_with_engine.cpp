// Fills a delivered model the way the report engine does, with our spreadsheet library: the last
// "#DBF" row is the marker row; `records` copies of it are inserted at it in one call, "%NRCRT"
// gets the running number and every "#" marker the number 1.25, and the marker row is deleted.
// The LibreOffice check then recalculates the result and compares the totals.
//
//     models_fill_with_engine MODEL RESULT RECORDS [SHEET]      (.xls or .xlsx; sheet 1 by default)
//
// With RECORDS 0 the model is saved as it is.

#include "xls/workbook.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

std::string trimmedUpper(std::string s) {
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

int fill(const char* model, const char* result, int records, int sheetNumber) {
    auto book = xls::Workbook::open(model);
    if (records == 0) {
        book->save(result);
        return 0;
    }
    xls::Sheet& sheet = book->sheet(sheetNumber);
    int marker = 0;
    for (int r = 1; r <= sheet.lastRow(); ++r)
        for (int c = 1; c <= sheet.lastColumn(); ++c)
            if (trimmedUpper(sheet.cell(r, c).toText()) == "#DBF") {
                sheet.setText(r, c, "");
                marker = r;
            }
    if (marker == 0) {
        std::fprintf(stderr, "%s: no #DBF marker\n", model);
        return 2;
    }
    sheet.insertRowCopies(marker, marker, marker, records);
    for (int i = 0; i < records; ++i) {
        const int row = marker + i;
        for (int c = 1; c <= sheet.lastColumn(); ++c) {
            const xls::Cell cell = sheet.cell(row, c);
            if (cell.formula)
                continue;
            const std::string t = trimmedUpper(cell.toText());
            if (t == "%NRCRT")
                sheet.setNumber(row, c, i + 1);
            else if (t.size() > 1 && t[0] == '#')
                sheet.setNumber(row, c, 1.25);
        }
    }
    sheet.deleteRows(marker + records, 1);
    book->save(result);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s MODEL RESULT RECORDS [SHEET]\n", argv[0]);
        return 2;
    }
    try {
        return fill(argv[1], argv[2], std::stoi(argv[3]), argc == 5 ? std::stoi(argv[4]) : 1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
