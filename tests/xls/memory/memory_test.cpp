// Reading a compound file allocates a small multiple of its size, whatever its directory claims:
// chains shared by many streams and sizes past the file are refused before their bytes are
// copied. Saving a big .xlsx never holds its sheet's text whole. The global operator new of this
// program counts the bytes held and their peak.

#include "craftedfile.h"

#include "xls/compoundfile.h"
#include "xls/error.h"
#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>

namespace {

// Each block carries its size in front, so that delete knows what it gives back.
constexpr std::size_t kHead = alignof(std::max_align_t);
std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};

void* allocate(std::size_t size) {
    void* p = std::malloc(size + kHead);
    if (!p)
        return nullptr;
    *static_cast<std::size_t*>(p) = size;
    const std::size_t now = g_held.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(p) + kHead;
}

void release(void* p) {
    if (!p)
        return;
    void* block = static_cast<char*>(p) - kHead;
    g_held.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

// The largest number of bytes held at once while `f` ran, above what was held before it.
template <class F>
std::size_t peakDuring(F&& f) {
    const std::size_t before = g_held.load();
    g_peak.store(before);
    f();
    return g_peak.load() - before;
}

} // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

namespace {

constexpr std::size_t kStreamBytes = 960 * 1024;

// A file of about 1 MB: one 960 KB chain, named by `streams` directory entries.
std::string sharedChains(int streams) {
    xlstest::CraftedFile file;
    std::uint32_t start = file.addChain(std::string(kStreamBytes, 'x'));
    for (int i = 0; i < streams; ++i)
        file.addStream(i == 0 ? "Workbook" : "Copy" + std::to_string(i), start,
                       static_cast<std::uint32_t>(kStreamBytes));
    return file.bytes();
}

std::string errorOf(const std::string& bytes) {
    try {
        xls::CompoundFile::read(bytes);
    } catch (const xls::XlsError& e) {
        return e.what();
    }
    return {};
}

TEST(ReadingMemory, countsWhatAnHonestFileNeeds) {
    // The measure itself: one stream of 960 KB is copied once, and little else is held.
    const std::string file = sharedChains(1);
    std::size_t peak = peakDuring([&] {
        auto cf = xls::CompoundFile::read(file);
        EXPECT_EQ(cf.stream("Workbook")->size(), kStreamBytes);
    });
    EXPECT_GE(peak, kStreamBytes);
    EXPECT_LT(peak, 2 * file.size());
}

TEST(ReadingMemory, sharedChainsAreRefusedWithinASmallMultipleOfTheFile) {
    // 400 entries on one chain would copy 375 MB out of a 1 MB file.
    const std::string file = sharedChains(400);
    ASSERT_LT(file.size(), 1024u * 1024u + 64u * 1024u);
    std::string error;
    std::size_t peak = peakDuring([&] { error = errorOf(file); });
    EXPECT_NE(error.find("share sector 0"), std::string::npos) << error;
    EXPECT_LT(peak, 3 * file.size());
}

TEST(ReadingMemory, oversizedStreamsAreRefusedBeforeTheyAreAllocated) {
    // Sizes up to 4 GB on a file of a few sectors, in the big and in the mini stream.
    struct Case {
        std::uint32_t size;
        bool mini;
    };
    for (Case c : {Case{0xFFFFFFF0u, false}, Case{0x80000000u, false}, Case{4095u, true}}) {
        xlstest::CraftedFile file;
        std::uint32_t data = file.addChain(std::string(2048, 'd'));
        if (c.mini) {
            std::string minifat(512, '\xFF');
            file.setMiniStream(data, 2048);
            file.setMiniFat(file.addChain(minifat), 1);
        }
        file.addStream("Workbook", c.mini ? 0 : data, c.size);
        const std::string bytes = file.bytes();
        std::string error;
        std::size_t peak = peakDuring([&] {
            try {
                xls::Workbook::fromBytes(bytes, "big.xls");
            } catch (const xls::XlsError& e) {
                error = e.what();
            }
        });
        EXPECT_NE(error.find("big.xls: damaged file: stream \"Workbook\" claims " +
                             std::to_string(c.size) + " bytes"),
                  std::string::npos)
            << error;
        EXPECT_LT(peak, 3 * bytes.size() + 64 * 1024) << c.size;
    }
}

} // namespace

namespace {

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(WritingMemory, savingABigXlsSheetHoldsAFractionOfTheFile) {
    // 60,000 rows of 20 cells, numbers and texts: a file of about 10 MB, past 109 FAT sectors
    // (a DIFAT sector), made of the cells alone. The save writes the records as it makes them:
    // it holds neither the sheet's records nor the workbook stream nor the file whole, and the
    // file is the same bytes as toBytes().
    auto book = xls::Workbook::open(XLS_MODEL);
    xls::Sheet& s = book->sheet(1);
    constexpr int kRows = 60000, kColumns = 20;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c) {
            if (c % 4 == 0)
                s.setText(r, c, "text " + std::to_string((r * c) % 501));
            else
                s.setNumber(r, c, (r * c) % 977 + 0.123);
        }
    std::random_device random; // other builds on this machine may run this suite meanwhile
    const auto dir = std::filesystem::temp_directory_path() /
                     ("xls-memory-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "big.xls";
    const std::size_t peak = peakDuring([&] { book->save(path); });
    const std::string saved = fileBytes(path);
    std::filesystem::remove_all(dir);
    ASSERT_GT(saved.size(), 109u * 128 * 512);
    EXPECT_LT(peak, saved.size() / 4) << "file " << saved.size();
    EXPECT_TRUE(saved == book->toBytes());
    // The same cells read back.
    auto again = xls::Workbook::fromBytes(saved, "big.xls");
    xls::Sheet& t = again->sheet(1);
    EXPECT_EQ(t.cell(kRows, kColumns).text, "text " + std::to_string((kRows * kColumns) % 501));
    EXPECT_DOUBLE_EQ(t.cell(kRows, kColumns - 1).number, (kRows * (kColumns - 1)) % 977 + 0.123);
}

TEST(WritingMemory, savingABigXlsxSheetHoldsLessThanItsText) {
    // 400,000 number cells: their XML is at least 22 bytes a cell (<c r="A1"><v>1</v></c>), about
    // 9 MB, which compresses to about a tenth. Saving holds the compressed package and a few
    // pieces of text at a time; building the sheet's text whole would take at least all of it.
    auto book = xls::Workbook::open(XLSX_MODEL);
    xls::Sheet& s = book->sheet(1);
    constexpr int kRows = 40000, kColumns = 10;
    const int first = s.lastRow() + 1;
    for (int r = first; r < first + kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            s.setNumber(r, c, (r * c) % 977 + 0.5);
    std::size_t size = 0;
    const std::size_t peak = peakDuring([&] { size = book->toBytes().size(); });
    const std::size_t text = std::size_t{kRows} * kColumns * 22;
    EXPECT_GT(size, 0u);
    EXPECT_LT(peak, text / 2) << "compressed " << size;
}

TEST(WritingMemory, totalsOverALongXlsxListOfARepeatedTextHoldFewBytesARow) {
    // The model's marker row 3 has its totals below it (SUM(C2:C3), SUM(D2:D3)). A list whose
    // column C is one text in every row (a dash where a report shows a zero) and whose column D
    // holds numbers: the totals read both columns of every row on saving; what they read is set
    // aside, the text kept once.
    auto book = xls::Workbook::open(XLSX_MODEL);
    xls::Sheet& s = book->sheet(1);
    constexpr int kRows = 300000;
    double sum = 0;
    for (int i = 0; i < kRows; ++i)
        sum += i % 7;
    s.fillRows(3, kRows, [](xls::Sheet& sheet, int row, int i) {
        sheet.setText(row, 3, "-");
        sheet.setNumber(row, 4, i % 7);
    });
    std::random_device random;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("xlsx-memory-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "list.xlsx";
    const std::size_t peak = peakDuring([&] { book->save(path); });
    const std::size_t size = std::filesystem::file_size(path);
    auto again = xls::Workbook::open(path);
    std::filesystem::remove_all(dir);
    // Less than the file (whose package the save holds), where a value a row held was seven
    // times the file.
    EXPECT_LT(peak, size) << "held " << peak;
    const xls::Sheet& t = again->sheet(1);
    EXPECT_EQ(t.cell(3 + kRows - 1, 3).text, "-");
    const xls::Cell totalC = t.cell(3 + kRows, 3), totalD = t.cell(3 + kRows, 4);
    EXPECT_TRUE(totalC.formula);
    EXPECT_EQ(totalC.number, 0);
    EXPECT_EQ(totalD.number, sum);
}

} // namespace
