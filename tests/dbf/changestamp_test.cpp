// The change counter in header bytes 16-19 and the stamp built on it: every write of this engine
// moves the counter by exactly one and keeps the reserved bytes beside it; reads change neither
// the file nor the stamp; a write that leaves the header alone (as other programs' updates do)
// and a file put in the table's place still change the stamp.
#include "testutil.h"

#include <chrono>
#include <functional>

using namespace dbftest;
using dbf::Value;

namespace {

constexpr char kReserved[] = "RESERVED"; // what another program may keep in bytes 20-27

std::vector<Value> row(std::int64_t id) {
    return {num(id), text(("n" + std::to_string(id)).c_str())};
}

// A countedTable() whose counter stands at `counter`.
std::string makeTable(const TempDir& dir, std::uint32_t counter) {
    const std::string path = countedTable(dir, "T.DBF");
    std::string bytes = readAll(path);
    put32(bytes, 16, counter);
    writeAll(path, bytes);
    return path;
}

std::uint32_t counterOf(const std::string& path) {
    const std::string bytes = readAll(path);
    std::uint32_t counter = 0;
    for (std::size_t i = 20; i-- > 16;) {
        counter = (counter << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return counter;
}

dbf::ChangeStamp stampOf(const std::string& path) {
    dbf::Table t(path);
    return t.changeStamp();
}

} // namespace

TEST(ChangeStamp, EveryWriteOfThisEngineMovesTheCounterByOne) {
    using Write = std::function<void(const std::string&)>;
    const auto withTable = [](dbf::OpenMode mode, std::function<void(dbf::Table&)> f) {
        return [mode, f](const std::string& path) {
            dbf::Table t(path, mode);
            f(t);
        };
    };
    const struct {
        const char* name;
        Write write;
    } cases[] = {
        {"append", withTable(dbf::OpenMode::ReadWrite, [](dbf::Table& t) { t.append(row(9)); })},
        {"update", withTable(dbf::OpenMode::ReadWrite, [](dbf::Table& t) { t.update(1, row(8)); })},
        {"update of one field", withTable(dbf::OpenMode::ReadWrite,
                                          [](dbf::Table& t) {
                                              t.update(1, row(8), {false, true});
                                          })},
        {"deletion",
         withTable(dbf::OpenMode::ReadWrite, [](dbf::Table& t) { t.setDeleted(0, true); })},
        {"batch", withTable(dbf::OpenMode::ReadWrite,
                            [](dbf::Table& t) {
                                t.apply({{dbf::Change::Kind::Update, 0, row(7)},
                                         {dbf::Change::Kind::Delete, 2, {}},
                                         {dbf::Change::Kind::Append, 0, row(10)}});
                            })},
        {"pack", withTable(dbf::OpenMode::Exclusive,
                           [](dbf::Table& t) {
                               t.setDeleted(1, true);
                               t.pack();
                           })},
        {"added field", [](const std::string& p) { dbf::Table::addFields(p, {C("OBS", 4)}); }},
        {"dropped field", [](const std::string& p) { dbf::Table::dropFields(p, {"NAME"}); }},
        {"changed field",
         [](const std::string& p) { dbf::Table::changeField(p, "NAME", C("NAME", 12)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on past its largest value.
        for (const std::uint32_t start : {41u, 0xFFFFFFFFu}) {
            TempDir dir;
            const std::string path = makeTable(dir, start);
            const dbf::ChangeStamp before = stampOf(path);
            EXPECT_EQ(before.counter(), start);
            c.write(path);
            // The pack's deletion is a write of its own before the pack.
            const std::uint32_t writes = std::string_view(c.name) == "pack" ? 2 : 1;
            EXPECT_EQ(counterOf(path), start + writes);
            EXPECT_EQ(readAll(path).substr(20, 8), kReserved);
            EXPECT_NE(stampOf(path), before);
            EXPECT_NE(dbf::Table(path).stampAtOpen(), before);
        }
    }
}

TEST(ChangeStamp, ReadsLeaveTheFileAndTheStampAlone) {
    TempDir dir;
    const std::string path = makeTable(dir, 5);
    const std::string bytes = readAll(path);
    const dbf::ChangeStamp before = stampOf(path);
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        EXPECT_EQ(t.stampAtOpen(), before);
        EXPECT_EQ(scan(t).size(), 3u);
        EXPECT_EQ(t.read(2).values, row(3));
        EXPECT_EQ(t.recordCount(), 3u);
        t.reserveForWriting();
        EXPECT_EQ(t.changeStamp(), before);
        EXPECT_EQ(t.changeStamp().records, 3u);
    }
    EXPECT_EQ(stampOf(path), before);
    EXPECT_EQ(readAll(path), bytes);
}

TEST(ChangeStamp, ChangesThatLeaveTheHeaderAloneChangeTheStamp) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
    } cases[] = {
        // Other programs update a record in place and write no header byte; the time of the
        // change is set a second on so that the test does not depend on the clock's tick.
        {"record changed in place",
         [](const std::string& p) {
             const auto when = std::filesystem::last_write_time(p);
             std::string bytes = readAll(p);
             bytes.replace(bytes.size() - 12, 2, "zz");
             std::ofstream(p, std::ios::binary | std::ios::in | std::ios::out)
                 .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
             std::filesystem::last_write_time(p, when + std::chrono::seconds(1));
         }},
        // A restore puts a copy of the same bytes in the table's place.
        {"file replaced by a copy",
         [](const std::string& p) {
             const std::string copy = p + ".copy";
             std::filesystem::copy_file(p, copy);
             std::filesystem::last_write_time(copy, std::filesystem::last_write_time(p));
             std::filesystem::rename(copy, p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = makeTable(dir, 5);
        const std::string header = readAll(path).substr(0, 32);
        const dbf::ChangeStamp before = stampOf(path);
        c.change(path);
        EXPECT_EQ(readAll(path).substr(0, 32), header);
        EXPECT_NE(stampOf(path), before);
    }
}
