// Fuzzes the workbook reader: open any bytes as .xls or .xlsx, read every cell and formula of
// every sheet (bounded, so a sheet claiming 65536 x 256 cells stays fast), then copy a row,
// delete one, save and reopen what was saved. Only XlsError may come out.

#include "xls/workbook.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void walk(xls::Workbook& book) {
    for (int s = 1; s <= book.sheetCount(); ++s) {
        xls::Sheet& sheet = book.sheet(s);
        const int rows = std::min(sheet.lastRow(), 300);
        const int columns = std::min(sheet.lastColumn(), 64);
        for (int r = 1; r <= rows; ++r) {
            sheet.rowHeight(r);
            for (int c = 1; c <= columns; ++c) {
                sheet.cell(r, c).toText();
                sheet.formula(r, c);
            }
        }
        for (int c = 1; c <= columns; ++c)
            sheet.columnWidth(c);
        sheet.mergedRanges();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto book = xls::Workbook::fromBytes(std::string(reinterpret_cast<const char*>(data), size),
                                             "fuzz");
        walk(*book);
        xls::Sheet& first = book->sheet(1);
        if (first.lastRow() > 0 && first.lastRow() < 1000) {
            first.insertRowCopies(1, 1, 2, 3);
            first.deleteRows(1, 1);
            first.setText(1, 1, "Șir");
        }
        auto again = xls::Workbook::fromBytes(book->toBytes(), "fuzz-saved");
        walk(*again);
    } catch (const xls::XlsError&) {
    }
    return 0;
}
