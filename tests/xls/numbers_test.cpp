// Numbers written to .xls come back bit for bit, whichever record form the writer picks for them
// (RK integer, RK float, either scaled by 100, MULRK runs, NUMBER), in our reader and in xlrd; and
// runs of them take the compact form.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

namespace {

std::string bitsHex(double v) {
    unsigned char bytes[8];
    std::memcpy(bytes, &v, 8); // little-endian, as Python's struct '<d'
    std::string out;
    static const char digits[] = "0123456789abcdef";
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Values on and beside the edges of each RK form. Written in one row so that runs form; the
// text cell and the gap break runs.
const std::vector<double>& values() {
    static const std::vector<double> v{
        0.0,
        -0.0,
        1.0,
        -1.0,
        536870911.0,
        -536870912.0,
        536870912.0,
        -536870913.0, // int edge
        12.34,
        -0.01,
        5368709.11,
        5368709.12,
        1234567.89,
        0.1,
        0.3, // x100
        0.5,
        1e-300,
        -2.5e300,
        std::numeric_limits<double>::max(), // float
        std::numeric_limits<double>::denorm_min(),
        3.141592653589793,
        1.0 / 3.0, // NUMBER
        2.0 / 3.0 * 100.0,
        1e15 + 0.5,
        123456789.5,
    };
    return v;
}

class Numbers : public testing::Test {
protected:
    // Row 1: the values in adjacent columns; row 2 the same with a text cell and a gap in the
    // run; returns the workbook saved with them.
    std::filesystem::path writeValues() {
        auto book = xls::Workbook::open(xlstest::fixture("model.xls"));
        xls::Sheet& s = book->sheet(1);
        const int row = s.lastRow() + 2;
        m_row = row;
        for (std::size_t k = 0; k < values().size(); ++k) {
            s.setNumber(row, int(k) + 1, values()[k]);
            const int column = int(k) + 1 + (k >= 5) + (k >= 12);
            s.setNumber(row + 1, column, values()[k]);
        }
        s.setText(row + 1, 6, "between");
        s.setEmpty(row + 1, 14);
        const auto out = dir / "numbers.xls";
        book->save(out);
        return out;
    }
    int m_row = 0;
    xlstest::TempDir dir;
};

TEST_F(Numbers, everyValueReadsBackBitForBit_inOurReaderAndInXlrd) {
    const auto file = writeValues();
    auto book = xls::Workbook::open(file);
    const xls::Sheet& s = book->sheet(1);
    for (std::size_t k = 0; k < values().size(); ++k) {
        const int shifted = int(k) + 1 + (k >= 5) + (k >= 12);
        for (auto [row, column] : {std::pair{m_row, int(k) + 1}, std::pair{m_row + 1, shifted}}) {
            const xls::Cell c = s.cell(row, column);
            ASSERT_EQ(c.kind, xls::CellKind::Number) << row << "," << column;
            EXPECT_EQ(bitsHex(c.number), bitsHex(values()[k])) << "value " << values()[k];
        }
    }
    EXPECT_EQ(s.cell(m_row + 1, 6).text, "between");

    if (!xlstest::haveXlrd())
        GTEST_SKIP() << "/usr/bin/python3 has no xlrd";
    const std::string script =
        "import struct, sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "for r in (int(sys.argv[2]), int(sys.argv[2]) + 1):\n"
        "    print(' '.join(struct.pack('<d', c.value).hex() for c in s.row(r)"
        " if c.ctype == xlrd.XL_CELL_NUMBER))\n";
    auto r = xlstest::run("/usr/bin/python3 -c " + xlstest::quote(script) + " " +
                          xlstest::quote(file.string()) + " " + std::to_string(m_row - 1));
    ASSERT_EQ(r.status, 0) << r.output;
    std::string expected;
    for (double v : values())
        expected += (expected.empty() ? "" : " ") + bitsHex(v);
    EXPECT_EQ(r.output, expected + "\n" + expected + "\n");
}

TEST_F(Numbers, runsOfExactNumbersCostAboutSixBytesACell) {
    // A MULRK holds a cell in 6 bytes (format and RK), with its head and the row's ROW record
    // under 8 in all at 18 columns; single RK records would take over 15, NUMBER over 19.
    auto book = xls::Workbook::open(xlstest::fixture("model.xls"));
    xls::Sheet& s = book->sheet(1);
    const std::size_t before = book->toBytes().size();
    const int rows = 2000, columns = 18, first = s.lastRow() + 1;
    for (int r = first; r < first + rows; ++r)
        for (int c = 1; c <= columns; ++c)
            s.setNumber(r, c, c % 2 ? (r * c) % 1000 + 0.5 : (r * 7 + c) / 100.0);
    const double perCell = double(book->toBytes().size() - before) / (rows * columns);
    EXPECT_LT(perCell, 8.0);
}

} // namespace
