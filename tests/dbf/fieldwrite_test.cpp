// Writing some fields of a record leaves every byte of the others as the file held them, in a
// single update and in a batch, also when another writer changed them after the values were
// read.
#include "testutil.h"

using namespace dbftest;
using dbf::Value;

namespace {

// ID N(4,0), OBS C(10), then fields holding what another program wrote, in forms this engine
// would never write itself.
RawTable foreignRow() {
    RawTable t;
    t.fields = {{"ID", 'N', 4},       {"OBS", 'C', 10}, {"SUPR", 'N', 6}, {"SUMA", 'N', 10, 2},
                {"MARE", 'N', 10, 2}, {"NUME", 'C', 8}, {"DATA", 'D', 8}};
    t.records = {std::string("   1") + "old       " + "  12.7" + "    12.345" + "9999999999" +
                 std::string("AB\0\0\0\0\0\0", 8) + "00000000"};
    return t;
}

constexpr std::size_t kObs = 1 + 4; // offset of OBS in the record
constexpr std::size_t kObsLength = 10;

std::string recordBytes(const std::string& file, std::size_t headerLength, std::size_t length) {
    return readAll(file).substr(headerLength, length);
}

} // namespace

TEST(FieldWrites, OtherFieldsKeepTheirBytes) {
    const struct {
        const char* name;
        void (*write)(dbf::Table&, const std::vector<Value>&, const std::vector<bool>&);
    } ways[] = {
        {"update", [](dbf::Table& t, const std::vector<Value>& v,
                      const std::vector<bool>& which) { t.update(0, v, which); }},
        {"batch",
         [](dbf::Table& t, const std::vector<Value>& v, const std::vector<bool>& which) {
             t.apply({{dbf::Change::Kind::Update, 0, v, which}});
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        TempDir dir;
        const std::string path = dir.file("T.DBF");
        const RawTable raw = foreignRow();
        writeAll(path, raw.bytes());
        const std::size_t header = 32 + 32 * raw.fields.size() + 1;
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        const std::string before = recordBytes(path, header, t.recordLength());

        // Only OBS is flagged: the values given for the others (even ones that do not fit) are
        // neither checked nor written.
        std::vector<Value> values(raw.fields.size());
        values[1] = text("nou");
        values[4] = 1e12;
        std::vector<bool> which(raw.fields.size(), false);
        which[1] = true;
        way.write(t, values, which);

        std::string want = before;
        want.replace(kObs, kObsLength, "nou       ");
        EXPECT_EQ(recordBytes(path, header, t.recordLength()), want);
    }
}

TEST(FieldWrites, BatchWritesIntoTheRecordAsTheFileHoldsItAtCommit) {
    // The batch was built from an old read; another writer changed SUPR since. Only OBS is the
    // batch's: SUPR keeps the other writer's value.
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    dbf::Table::create(path, {N("ID", 4, 0), C("OBS", 10), N("SUPR", 10, 4)});
    dbf::Table editor(path, dbf::OpenMode::ReadWrite);
    editor.append({num(1), text("veche"), 0.0});
    std::vector<Value> seen = editor.read(0).values;
    {
        dbf::Table other(path, dbf::OpenMode::ReadWrite);
        other.update(0, {Value{}, Value{}, 2.5}, {false, false, true});
    }
    seen[1] = text("nou");
    editor.apply({{dbf::Change::Kind::Update, 0, seen, {false, true, false}}});
    EXPECT_EQ(editor.read(0).values, (std::vector<Value>{num(1), text("nou"), 2.5}));
}

TEST(FieldWrites, FlagsThatDoNotMatchTheFieldsAreRefused) {
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    dbf::Table::create(path, {N("ID", 4, 0), C("OBS", 10)});
    dbf::Table t(path, dbf::OpenMode::ReadWrite);
    t.append({num(1), text("a")});
    EXPECT_THROW(t.update(0, {num(2), text("b")}, {true}), dbf::DbError);
    EXPECT_THROW(t.apply({{dbf::Change::Kind::Update, 0, {num(2), text("b")}, {true, true, true}}}),
                 dbf::DbError);
    EXPECT_EQ(t.read(0).values, (std::vector<Value>{num(1), text("a")}));
}
