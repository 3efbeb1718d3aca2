// Scans that read a few fields of each record (Table::readRawFields, through a map of the file
// where the platform has one): the bytes they hold are those a whole read gives, they see what
// other Tables append and write, a file shortened behind their back is an error (never a crash),
// a record read again whole is refused when it changed in between, and the map kept between
// Tables holds none of their locks.
#include "testutil.h"

#include <filesystem>

using namespace dbftest;
using dbf::Value;

namespace {

class PartialReadTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("Parcele.DBF");
    // Wide records with a few narrow fields, as the parcels are.
    std::vector<dbf::FieldDescriptor> fields = {N("IDPARC", 10, 0), C("VECINN", 200),
                                                C("CATEG", 40),     C("VECINS", 200),
                                                N("SUPRAF", 10, 4), D("DATAP")};
    static constexpr std::uint32_t kRows = 3000;

    std::vector<Value> row(std::uint32_t i, const char* text = "vecin") const {
        return {num(i),
                Value{std::string(text) + std::to_string(i)},
                Value{std::string("Teren arabil ") + std::to_string(i % 7)},
                Value{},
                Value{double(i) / 8},
                Value{dbf::Date{2020, 1 + int(i % 12), 1 + int(i % 28)}}};
    }
    void fill() {
        dbf::Table::create(path, fields);
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        std::vector<dbf::Change> appends;
        for (std::uint32_t i = 0; i < kRows; ++i)
            appends.push_back({dbf::Change::Kind::Append, 0, row(i)});
        t.apply(appends);
        t.setDeleted(5, true);
    }
    // The bytes of the flag and of the fields flagged in `which`, record by record.
    static std::string picked(const dbf::Table& t, const std::vector<char>& buffer, std::uint32_t n,
                              const std::vector<bool>& which) {
        std::string out;
        const std::size_t rl = t.recordLength();
        for (std::uint32_t r = 0; r < n; ++r) {
            const char* rec = buffer.data() + r * rl;
            out += rec[0];
            for (int f = 0; f < int(which.size()); ++f)
                if (which[std::size_t(f)])
                    out += std::to_string(f) + ':' + valueText(t.decode(rec, f)) + ';';
        }
        return out;
    }
    static std::string valueText(const Value& v) {
        if (const auto* s = std::get_if<std::string>(&v))
            return *s;
        if (const auto* i = std::get_if<std::int64_t>(&v))
            return std::to_string(*i);
        if (const auto* d = std::get_if<double>(&v))
            return std::to_string(*d);
        if (const auto* date = std::get_if<dbf::Date>(&v))
            return std::to_string(date->year * 10000 + date->month * 100 + date->day);
        return "-";
    }
};

TEST_F(PartialReadTest, FieldsAskedForHoldWhatAWholeReadHolds) {
    fill();
    dbf::Table t(path);
    const std::vector<std::vector<bool>> masks = {
        {true, false, false, false, true, false},   // two numbers far apart
        {false, false, true, false, false, true},   // a text and the date
        {false, false, false, false, false, false}, // the deletion flag alone
        {true, true, true, true, true, false},      // most of the record: a whole read
    };
    std::vector<char> whole;
    std::vector<char> some;
    for (const auto& mask : masks) {
        for (const std::uint32_t first : {0u, 1u, 1000u, kRows - 3}) {
            const std::uint32_t n = t.readRaw(first, 700, whole);
            ASSERT_EQ(t.readRawFields(first, 700, mask, some), n);
            EXPECT_EQ(picked(t, some, n, mask), picked(t, whole, n, mask)) << first;
            for (std::uint32_t r = 0; r < n; ++r)
                EXPECT_EQ(dbf::Table::isDeleted(some.data() + r * t.recordLength()),
                          first + r == 5);
        }
    }
    EXPECT_EQ(t.readRawFields(kRows, 10, masks[0], some), 0u);
    EXPECT_TRUE(some.empty());
}

TEST_F(PartialReadTest, SeesWhatOtherTablesAppendAndWrite) {
    fill();
    dbf::Table reader(path);
    const std::vector<bool> mask = {true, false, true, false, false, false};
    std::vector<char> buffer;
    ASSERT_EQ(reader.readRawFields(0, kRows, mask, buffer), kRows); // the file is mapped now
    {
        dbf::Table writer(path, dbf::OpenMode::ReadWrite);
        writer.update(10, {num(10), Value{}, text("Paduri"), Value{}, Value{}, Value{}});
        std::vector<dbf::Change> appends;
        for (std::uint32_t i = kRows; i < kRows + 500; ++i) // well past the mapped length
            appends.push_back({dbf::Change::Kind::Append, 0, row(i)});
        writer.apply(appends);
    }
    ASSERT_EQ(reader.readRawFields(kRows - 1, 600, mask, buffer), 501u);
    EXPECT_EQ(reader.decode(buffer.data() + 500 * reader.recordLength(), 0), num(kRows + 499));
    ASSERT_EQ(reader.readRawFields(10, 1, mask, buffer), 1u);
    EXPECT_EQ(reader.decode(buffer.data(), 2), text("Paduri"));
    // A Table opened later finds the longer map kept for the file, and the same bytes.
    dbf::Table later(path);
    std::vector<char> whole;
    ASSERT_EQ(later.readRawFields(0, kRows + 500, mask, buffer), kRows + 500);
    ASSERT_EQ(later.readRaw(0, kRows + 500, whole), kRows + 500);
    EXPECT_EQ(picked(later, buffer, kRows + 500, mask), picked(later, whole, kRows + 500, mask));
}

TEST_F(PartialReadTest, ReadingAgainWholeRefusesARecordChangedInBetween) {
    fill();
    dbf::Table reader(path);
    const std::vector<bool> mask = {true, false, true, false, false, false};
    std::vector<char> some;
    ASSERT_EQ(reader.readRawFields(20, 4, mask, some), 4u);
    const std::size_t rl = reader.recordLength();
    std::vector<char> whole;
    // Unchanged: the whole record, the same in the fields read before.
    reader.rereadWhole(21, some.data() + rl, mask, whole);
    EXPECT_EQ(reader.decode(whole.data(), 1), text("vecin21"));
    {
        dbf::Table writer(path, dbf::OpenMode::ReadWrite);
        // A field the scan did not read: its record still reads again.
        writer.update(
            21, {num(21), text("alt vecin"), text("Teren arabil 0"), Value{}, Value{}, Value{}});
        writer.update(22, {num(22), Value{}, text("Vii"), Value{}, Value{}, Value{}});
        writer.setDeleted(23, true);
    }
    reader.rereadWhole(21, some.data() + rl, mask, whole);
    EXPECT_EQ(reader.decode(whole.data(), 1), text("alt vecin"));
    EXPECT_THROW(reader.rereadWhole(22, some.data() + 2 * rl, mask, whole), dbf::DbError);
    EXPECT_THROW(reader.rereadWhole(23, some.data() + 3 * rl, mask, whole), dbf::DbError);
}

TEST_F(PartialReadTest, AMapKeptBetweenTablesHoldsNoneOfTheirLocks) {
    fill();
    {
        dbf::Table reader(path);
        std::vector<char> buffer;
        ASSERT_EQ(reader.readRawFields(0, 100, {true, false, false, false, false, false}, buffer),
                  100u);
    }
    // The reader's use lock went with it: the table opens exclusively and packs at once.
    dbf::Table exclusive(path, dbf::OpenMode::Exclusive);
    exclusive.pack();
    EXPECT_EQ(exclusive.recordCount(), kRows - 1);
}

#ifndef _WIN32
// Another program (not this engine, which shortens a table only while it holds it whole) cuts
// the file while a reader has it mapped: reading what is gone is an error, as with pread.
TEST_F(PartialReadTest, AFileShortenedBehindTheMapIsAnErrorNotACrash) {
    fill();
    dbf::Table reader(path);
    const std::vector<bool> mask = {true, false, false, false, true, false};
    std::vector<char> buffer;
    ASSERT_EQ(reader.readRawFields(0, kRows, mask, buffer), kRows);
    const auto rl = reader.recordLength();
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 1 - 1000u * rl); // the last 1000 records
    EXPECT_EQ(reader.readRawFields(0, 100, mask, buffer), 100u);
    EXPECT_THROW(reader.readRawFields(kRows - 1000, 10, mask, buffer), dbf::DbError);
    EXPECT_THROW(reader.readRawFields(kRows - 1010, 20, mask, buffer), dbf::DbError);
    // A new Table serves what the file holds, from the longer map kept for it.
    dbf::Table later(path);
    EXPECT_EQ(later.readRawFields(0, kRows, mask, buffer), kRows - 1000);
    EXPECT_EQ(later.decode(buffer.data() + (kRows - 1001) * rl, 0), num(kRows - 1001));
}

// A deleted table (a report's work table) is not kept mapped once another file is mapped, so its
// blocks go back to the disk.
TEST_F(PartialReadTest, TheMapOfADeletedTableIsLetGo) {
    fill();
    const std::string other = dir.file("Stoc.DBF");
    std::filesystem::copy_file(path, other);
    auto mapped = [](const std::string& file) {
        return readAll("/proc/self/maps").find(file) != std::string::npos;
    };
    const std::vector<bool> mask = {true, false, false, false, false, false};
    std::vector<char> buffer;
    {
        dbf::Table work(other);
        ASSERT_EQ(work.readRawFields(0, 10, mask, buffer), 10u);
    }
    EXPECT_TRUE(mapped(other)); // kept for the next statement
    std::filesystem::remove(other);
    dbf::Table t(path);
    ASSERT_EQ(t.readRawFields(0, 10, mask, buffer), 10u);
    EXPECT_TRUE(mapped(path));
    EXPECT_FALSE(mapped(other));
}
#endif

} // namespace
