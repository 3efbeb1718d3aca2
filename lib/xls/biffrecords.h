#pragma once
// BIFF8 record splitting: a Workbook stream is a sequence of records (sid, length, payload of at
// most 8224 bytes). CONTINUE records (sid 0x003C) that follow a record are kept with it, so that
// writing the records back in order reproduces the stream byte for byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

namespace sid {
constexpr std::uint16_t Formula = 0x0006, Eof = 0x000A, Continue = 0x003C, FilePass = 0x002F,
                        Name = 0x0018, ExternSheet = 0x0017, BoundSheet = 0x0085, ColInfo = 0x007D,
                        DefColWidth = 0x0055, Sst = 0x00FC, ExtSst = 0x00FF, MulRk = 0x00BD,
                        MulBlank = 0x00BE, RString = 0x00D6, DbCell = 0x00D7, MergeCells = 0x00E5,
                        LabelSst = 0x00FD, SupBook = 0x01AE, RecalcId = 0x01C1, Dimensions = 0x0200,
                        Blank = 0x0201, Number = 0x0203, Label = 0x0204, BoolErr = 0x0205,
                        String = 0x0207, Row = 0x0208, Index = 0x020B, Array = 0x0221,
                        Table = 0x0236, Rk = 0x027E, ShrFmla = 0x04BC, Bof = 0x0809,
                        Window2 = 0x023E, Selection = 0x001D, Pane = 0x0041, Scl = 0x00A0,
                        HPageBreaks = 0x001B, StandardWidth = 0x0099;
} // namespace sid

constexpr std::size_t kMaxRecordData = 8224;

struct Record {
    std::uint16_t sid = 0;
    std::string data;
    std::vector<std::string> continues; // payloads of the CONTINUE records that followed
    std::size_t offset = 0;             // where the record began in the stream read (not written)

    // data followed by every CONTINUE payload (for records whose contents span them)
    std::string joined() const;
};

std::vector<Record> splitRecords(std::string_view stream);
void appendRecord(std::string& out, std::uint16_t sid, std::string_view data);
void appendRecord(std::string& out, const Record& record);

} // namespace xls
