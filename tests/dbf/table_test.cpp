// The header of a new table, what each open mode allows, and what readers see of rows appended
// after they opened the table.
#include "testutil.h"

#include <ctime>

using namespace dbftest;
using dbf::Value;

namespace {

class TableTest : public ::testing::Test {
protected:
    // Members are built in order of declaration, and path needs dir.
    TempDir dir;
    std::string path = dir.file("LOG.DBF");
    std::vector<dbf::FieldDescriptor> fields = {N("IDLOG", 10, 0), D("DATAL"), C("ORA", 12),
                                                C("ACTIUNE", 120), C("UTILIZATOR", 16)};
};

TEST_F(TableTest, NewTableHeader) {
    dbf::Table::create(path, fields);
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        t.append({num(1), Value{}, text("10:00"), text("Adaugare"), text("PC - ion")});
    }
    const std::string b = readAll(path);
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    EXPECT_EQ(static_cast<unsigned char>(b[0]), 0x03);
    // tm_year counts from 1900, so 2024 is stored as 124.
    EXPECT_EQ(static_cast<unsigned char>(b[1]), tm.tm_year);
    EXPECT_EQ(static_cast<unsigned char>(b[2]), tm.tm_mon + 1);
    EXPECT_EQ(static_cast<unsigned char>(b[3]), tm.tm_mday);
    // The count is stored low byte first; the explicit length 4 is needed because the literal
    // contains zero bytes.
    EXPECT_EQ(b.substr(4, 4), std::string("\x01\x00\x00\x00", 4));
    // Five fields give a header of 32 + 160 + 1 = 193 bytes and records of 1 + 166 = 167 with the
    // deletion flag, so one row makes a file of 361 bytes with the 0x1A.
    const unsigned hl = 32 + 32 * 5 + 1;
    const unsigned rl = 1 + 10 + 8 + 12 + 120 + 16;
    EXPECT_EQ(static_cast<unsigned char>(b[8]) + 256u * static_cast<unsigned char>(b[9]), hl);
    EXPECT_EQ(static_cast<unsigned char>(b[10]) + 256u * static_cast<unsigned char>(b[11]), rl);
    EXPECT_EQ(static_cast<unsigned char>(b[29]), 0xC8);
    EXPECT_EQ(b[28], 0);
    EXPECT_EQ(b.substr(32, 11), std::string("IDLOG\0\0\0\0\0\0", 11));
    EXPECT_EQ(b[32 + 11], 'N');
    EXPECT_EQ(b[32 + 16], 10);
    // 128 is four descriptors of 32 bytes, so this is the fifth field, UTILIZATOR.
    EXPECT_EQ(b[32 + 128 + 11], 'C');
    EXPECT_EQ(b[32 + 128 + 16], 16);
    EXPECT_EQ(b[hl - 1], 0x0D);
    EXPECT_EQ(b.size(), hl + rl + 1);
    EXPECT_EQ(b.back(), 0x1A);
    EXPECT_EQ(dbf::Table::readFields(path), fields);
}

TEST_F(TableTest, CreateRefusesBadLayoutsAndExistingFiles) {
    // In turn: no fields, lower case, eleven characters where ten still pass, a leading digit, a
    // space, a repeated name, lengths of 255 and 0, a number 21 wide, four decimals in a width of
    // five, and a date not eight wide.
    const std::vector<std::vector<dbf::FieldDescriptor>> bad = {
        {},
        {C("nume", 10)},
        {C("NUMEPRENUME", 10)},
        {C("1NUME", 10)},
        {C("NU ME", 10)},
        {C("NUME", 10), C("NUME", 5)},
        {C("NUME", 255)},
        {C("NUME", 0)},
        {N("SUMA", 21, 0)},
        {N("SUMA", 5, 4)},
        {{"DATA", dbf::FieldType::Date, 4, 0}},
    };
    for (const auto& layout : bad) {
        const std::string p = dir.file("bad.dbf");
        EXPECT_THROW(dbf::Table::create(p, layout), dbf::DbError);
        EXPECT_FALSE(std::filesystem::exists(p));
    }
    dbf::Table::create(path, fields);
    const std::string before = readAll(path);
    // Written out as a try block to look at the exception, which must name the file.
    try {
        dbf::Table::create(path, {C("X", 1)});
        ADD_FAILURE();
    } catch (const dbf::DbError& e) {
        EXPECT_EQ(e.file(), path);
    }
    EXPECT_EQ(readAll(path), before);
}

TEST_F(TableTest, ReadModeRefusesEveryWrite) {
    dbf::Table::create(path, fields);
    {
        dbf::Table w(path, dbf::OpenMode::ReadWrite);
        // With record 0 present, the update and delete below are refused for the mode, not for a
        // missing record.
        w.append({num(1), Value{}, Value{}, Value{}, Value{}});
    }
    const std::string before = readAll(path);
    dbf::Table t(path);
    const std::vector<Value> row = {num(2), Value{}, Value{}, Value{}, Value{}};
    EXPECT_THROW(t.append(row), dbf::DbError);
    EXPECT_THROW(t.update(0, row), dbf::DbError);
    EXPECT_THROW(t.setDeleted(0, true), dbf::DbError);
    EXPECT_THROW(t.apply({{dbf::Change::Kind::Append, 0, row}}), dbf::DbError);
    EXPECT_THROW(t.pack(), dbf::DbError);
    EXPECT_EQ(readAll(path), before);
}

TEST_F(TableTest, ReadersSeeRowsAppendedAfterTheyOpened) {
    dbf::Table::create(path, fields);
    dbf::Table reader(path);
    dbf::Table writer(path, dbf::OpenMode::ReadWrite);
    EXPECT_EQ(reader.recordCount(), 0u);
    std::vector<char> buf;
    EXPECT_EQ(reader.readRaw(0, 10, buf), 0u);
    for (int i = 0; i < 5; ++i) {
        writer.append({num(i), Value{}, Value{}, text("a"), Value{}});
    }
    // Records 3 and 4 are all there is of the ten asked for, so the buffer holds two and its first
    // decodes to 3.
    EXPECT_EQ(reader.readRaw(3, 10, buf), 2u); // beyond the count it had: looks again
    EXPECT_EQ(buf.size(), 2u * reader.recordLength());
    EXPECT_EQ(reader.decode(buf.data(), 0), num(3));
    EXPECT_EQ(reader.recordCount(), 5u);
    EXPECT_EQ(reader.readRaw(5, 1, buf), 0u);
    EXPECT_EQ(reader.fieldIndex("actiune"), 3);
    EXPECT_EQ(reader.fieldIndex("ACTIUNEX"), -1);
    // Five fields end at index 4.
    EXPECT_THROW(reader.decode(buf.data(), 5), dbf::DbError);

    // The reader sees flag changes without being reopened.
    writer.setDeleted(1, true);
    EXPECT_TRUE(reader.read(1).deleted);
    writer.setDeleted(1, false);
    EXPECT_FALSE(reader.read(1).deleted);

    // The open file and the path go along with the move; reader is not used again.
    dbf::Table moved = std::move(reader);
    EXPECT_EQ(moved.read(4).values[0], num(4));
    EXPECT_EQ(moved.path(), path);
}

} // namespace
