// Damaged workbooks: every one gives XlsError with a message, never a crash or a hang.

#include "craftedfile.h"
#include "support.h"

#include "xls/bytes.h"
#include "xls/compoundfile.h"
#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Opens the bytes and walks every cell; returns the error text, or "" when it opened.
std::string openAndWalk(std::string bytes) {
    try {
        auto book = xls::Workbook::fromBytes(std::move(bytes), "damaged.xls");
        for (int s = 1; s <= book->sheetCount(); ++s) {
            xls::Sheet& sheet = book->sheet(s);
            for (int r = 1; r <= sheet.lastRow(); ++r)
                for (int c = 1; c <= sheet.lastColumn(); ++c) {
                    sheet.cell(r, c).toText();
                    sheet.formula(r, c);
                }
        }
        book->toBytes();
        return "";
    } catch (const xls::XlsError& e) {
        EXPECT_NE(std::string(e.what()).find("damaged.xls"), std::string::npos) << e.what();
        return e.what();
    }
}

std::string model() {
    return xlstest::readFile(xlstest::fixture("model_lo.xls"));
}

// A crafted file whose Workbook stream starts at sector 0 (5000 bytes, 10 sectors).
struct Crafted {
    xlstest::CraftedFile file;
    std::uint32_t workbook = file.addChain(std::string(5000, 'w'));
    Crafted() { file.addStream("Workbook", workbook, 5000); }
};

// Two small streams in a mini stream of 640 bytes (10 mini sectors): "First" in mini sectors
// 0..4, "Second" from `secondStart` (its own chain runs 5..9).
std::string miniStreams(std::uint32_t secondStart, std::uint32_t secondSize) {
    constexpr std::uint32_t kEnd = xlstest::CraftedFile::kEnd;
    const std::uint32_t next[10] = {1, 2, 3, 4, kEnd, 6, 7, 8, 9, kEnd};
    std::string minifat;
    for (std::uint32_t i = 0; i < 128; ++i)
        xls::append32(minifat, i < 10 ? next[i] : 0xFFFFFFFF);
    Crafted c;
    c.file.setMiniStream(c.file.addChain(std::string(640, 'm')), 640);
    c.file.setMiniFat(c.file.addChain(minifat), 1);
    c.file.addStream("First", 0, 300);
    c.file.addStream("Second", secondStart, secondSize);
    return c.file.bytes();
}

std::uint32_t header32(const std::string& f, std::size_t at) {
    return xls::get32(f.data() + at);
}

struct Damage {
    const char* name;
    std::string (*make)();
    const char* message; // part of the expected message
    friend void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }
};

const Damage kDamages[] = {
    {"empty", [] { return std::string(); }, "not a spreadsheet"},
    {"garbage", [] { return std::string(3000, '\x5A'); }, "not a spreadsheet"},
    {"headerOnly", [] { return model().substr(0, 512); }, "damaged file"},
    {"truncatedInTheMiddle", [] { return model().substr(0, model().size() / 2); }, "damaged file"},
    {"directoryPastTheEnd",
     [] {
         std::string f = model();
         xls::put32(f.data() + 48, 0x00FFFF00);
         return f;
     },
     "damaged file"},
    {"fatLoop",
     [] {
         // The directory's first sector points at itself in the FAT.
         std::string f = model();
         std::uint32_t dir = header32(f, 48);
         std::uint32_t fatSector = header32(f, 76);
         xls::put32(f.data() + 512 + 512 * fatSector + 4 * dir, dir);
         return f;
     },
     "loops"},
    {"fatSectorCountTooLarge",
     [] {
         std::string f = model();
         xls::put32(f.data() + 44, 0x7FFFFFFF);
         return f;
     },
     "damaged file"},
    {"badSectorSize",
     [] {
         std::string f = model();
         xls::put16(f.data() + 30, 20);
         return f;
     },
     "sector size"},
    {"noWorkbookStream",
     [] {
         // rename the "Workbook" entry
         std::string f = model();
         auto pos = f.find(std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
         if (pos != std::string::npos)
             f[pos] = 'X';
         return f;
     },
     "no Workbook stream"},
    // Chains shared by two streams (each would copy the same bytes) and sizes past the file.
    {"streamsShareAChain",
     [] {
         Crafted c;
         c.file.addStream("Copy", c.workbook, 5000);
         return c.file.bytes();
     },
     "stream \"Workbook\" and stream \"Copy\" share sector 0 of the file"},
    {"chainJoinsAnotherHalfway",
     [] {
         Crafted c;
         std::uint32_t other = c.file.addChain(std::string(1024, 'o'));
         c.file.link(other + 1, c.workbook + 6);
         c.file.addStream("Other", other, 4096);
         return c.file.bytes();
     },
     "share sector 6 of the file"},
    {"chainRunsIntoTheDirectory",
     [] {
         Crafted c;
         std::uint32_t other = c.file.addChain(std::string(1024, 'o'));
         c.file.link(other + 1, c.file.nextSector());
         c.file.addStream("Other", other, 4096);
         return c.file.bytes();
     },
     "the directory and stream \"Other\" share sector 12 of the file"},
    {"streamIntoTheFat",
     [] {
         Crafted c;
         c.file.addStream("Fat", 11, 4096); // the FAT follows the one directory sector
         return c.file.bytes();
     },
     "the FAT and stream \"Fat\" share sector 11"},
    {"streamLoops",
     [] {
         Crafted c;
         c.file.link(c.workbook + 5, c.workbook + 2);
         return c.file.bytes();
     },
     "the sector chain of stream \"Workbook\" loops"},
    {"miniStreamsShareAChain", [] { return miniStreams(2, 300); },
     "stream \"First\" and stream \"Second\" share sector 2 of the mini stream"},
    {"miniStreamLongerThanTheMiniStream", [] { return miniStreams(5, 4000); },
     "stream \"Second\" claims 4000 bytes, more than the 640 the mini stream holds"},
    {"streamLongerThanTheFile",
     [] {
         Crafted c;
         c.file.addStream("Huge", 0xFFFFFFFE, 0xFFFFFFF0);
         return c.file.bytes();
     },
     "stream \"Huge\" claims 4294967280 bytes, more than the 6144 the file holds"},
    {"streamShorterThanItsSize",
     [] {
         Crafted c;
         c.file.addStream("Short", c.file.addChain(std::string(4096, 's')), 8000);
         return c.file.bytes();
     },
     "damaged file: stream \"Short\" is shorter than its size"},
};

class DamagedInput : public testing::TestWithParam<Damage> {};

TEST_P(DamagedInput, givesAClearError) {
    std::string error = openAndWalk(GetParam().make());
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedInput, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& p) { return p.param.name; });

TEST(DamagedInput, everyTruncationFailsCleanly) {
    // Cut anywhere before the last sector, the file lacks sectors its chains name. (The last
    // sector of this file is not needed to read the cells, so cuts there may open.)
    const std::string f = model();
    for (std::size_t n = 0; n + 512 < f.size(); n += 97)
        EXPECT_FALSE(openAndWalk(f.substr(0, n)).empty()) << "length " << n;
    for (std::size_t n = f.size() - 512; n < f.size(); n += 31)
        openAndWalk(f.substr(0, n));
}

TEST(DamagedInput, flippedBytesNeverCrash) {
    // Deterministic byte damage all over both models: it may open or not, but cleanly.
    for (const char* name : {"model.xls", "model_lo.xls"}) {
        const std::string f = xlstest::readFile(xlstest::fixture(name));
        std::uint32_t seed = 12345;
        for (int round = 0; round < 300; ++round) {
            std::string g = f;
            for (int k = 0; k < 8; ++k) {
                seed = seed * 1103515245u + 12345u;
                std::size_t at = (seed >> 8) % g.size();
                seed = seed * 1103515245u + 12345u;
                g[at] = static_cast<char>(seed >> 16);
            }
            openAndWalk(std::move(g));
        }
    }
}

TEST(CompoundFile, streamsOfEverySizeRoundTrip) {
    // Small streams go to the mini stream, large ones to sectors; past 109 FAT sectors a DIFAT.
    auto cf = xls::CompoundFile::read(model());
    ASSERT_NE(cf.stream("Workbook"), nullptr);
    std::string big(8 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 4096);
    *cf.stream("Workbook") = big;
    auto again = xls::CompoundFile::read(cf.write());
    EXPECT_EQ(*again.stream("Workbook"), big);
    for (std::size_t size : {std::size_t(1), std::size_t(64), std::size_t(4095), std::size_t(4096),
                             std::size_t(70000)}) {
        std::string s(size, 'q');
        *cf.stream("Workbook") = s;
        auto r = xls::CompoundFile::read(cf.write());
        EXPECT_EQ(*r.stream("Workbook"), s) << size;
        // the other streams of the file stay as they were
        EXPECT_EQ(*r.stream("\x05SummaryInformation"),
                  *xls::CompoundFile::read(model()).stream("\x05SummaryInformation"));
    }
}

TEST(CompoundFile, aStreamMadeWhileWritingGivesTheSameFileAsOneHeld) {
    // In the mini stream, at the cut-off, in sectors and past 109 FAT sectors; handed out in
    // uneven pieces. A source that gives another size than it announced is refused.
    auto cf = xls::CompoundFile::read(model());
    for (std::size_t size : {std::size_t(0), std::size_t(100), std::size_t(4095), std::size_t(4096),
                             std::size_t(70001), std::size_t(8 * 1024 * 1024 + 3)}) {
        std::string data(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 13 + i / 512);
        const xls::CompoundFile::StreamSource source{
            "workbook", size, [&](const xls::CompoundFile::Sink& sink) {
                for (std::size_t at = 0, piece = 1; at < size; at += piece, piece = piece * 3 + 1)
                    sink(std::string_view(data).substr(at, piece));
            }};
        std::string streamed;
        cf.write([&](std::string_view piece) { streamed.append(piece); }, &source);
        EXPECT_EQ(cf.size(&source), streamed.size()) << size;
        *cf.stream("Workbook") = data;
        EXPECT_TRUE(streamed == cf.write()) << size;
        EXPECT_EQ(*xls::CompoundFile::read(streamed).stream("Workbook"), data) << size;
        for (std::size_t claimed : {size + 1, size + 5000}) {
            const xls::CompoundFile::StreamSource wrong{"Workbook", claimed, source.write};
            EXPECT_THROW(cf.write([](std::string_view) {}, &wrong), xls::XlsError)
                << size << " as " << claimed;
        }
    }
}

} // namespace
