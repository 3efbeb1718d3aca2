// Tables as other programs write them read correctly; damaged tables give a DbError naming the
// file, never a crash and never a wrong row.
#include "testutil.h"

using namespace dbftest;
using dbf::Date;
using dbf::Value;

namespace {

// Builds small tables byte by byte, lets dbf::Table read them from a temporary directory, and
// compares the values or the error that come back. Several tests start from a fresh copy of the
// six-field, three-row table here and change what they are about before its bytes are written.
// Offsets used further down follow from it: the header takes 32 + 32 * 6 + 1 = 225 bytes, and a
// row takes 39, one for the delete flag and 38 for the fields. Rows are read in bulk, singly and
// raw, and these ways must agree.
RawTable sample() {
    RawTable t;
    t.fields = {{"NUME", 'C', 10}, {"SUMA", 'N', 8, 2}, {"DATA", 'D', 8},
                {"ACTIV", 'L', 1}, {"RATA", 'F', 6, 1}, {"NR", 'N', 5}};
    // The second row leaves fields blank and has '?' as its logical, the third has a date of eight
    // zeros: all of these must read as an empty Value. 0xAA is Ş in code page 1250.
    t.records = {std::string("Ion       ") + "   12.50" + "20240229" + "T" + "   1.5" + "   42",
                 std::string("\xAA\x74\x65\x66\x61\x6E    ") + "  -3.00" + " " + "        " + "?" +
                     "      " + "     ",
                 std::string("Ana       ") + "        " + "00000000" + "n" + "  -2.0" + "   -7"};
    return t;
}

// A count below 3 compares just the first rows, for the variant whose header admits two. The size
// check comes first so that a short result is not indexed past its end; ASSERT_EQ leaves this
// helper, not the test that called it.
void expectSampleRows(const std::vector<dbf::Record>& rows, std::size_t count = 3) {
    ASSERT_EQ(rows.size(), count);
    const std::vector<std::vector<Value>> expected = {
        {text("Ion"), 12.5, Date{2024, 2, 29}, true, 1.5, num(42)},
        {text("Ştefan"), -3.0, Value{}, Value{}, Value{}, Value{}},
        {text("Ana"), Value{}, Value{}, false, -2.0, num(-7)},
    };
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(rows[i].values, expected[i]) << "record " << i;
    }
}

TEST(ForeignTables, VariantsOfOtherWritersRead) {
    struct Variant {
        const char* what;
        void (*change)(RawTable&);
        std::size_t rows;
    };
    // The last member is the row count the engine must report. File size caps the header's count:
    // a claimed 9 still gives 3, because (343 - 225) / 39 leaves room for three whole rows and the
    // end marker. In the other direction the header wins, and a count of 2 hides the third row.
    const std::vector<Variant> variants = {
        {"plain level III", [](RawTable&) {}, 3},
        {"dBASE III with memo", [](RawTable& t) { t.version = 0x83; }, 3},
        {"dBASE IV with memo", [](RawTable& t) { t.version = 0x8B; }, 3},
        {"FoxPro with its backlink area",
         [](RawTable& t) {
             t.version = 0x30;
             // The rows now start at 225 + 263 = 488, so they can be found through the stored
             // header length but not by counting descriptors.
             t.extraHeaderBytes = 263;
         },
         3},
        {"extra byte after the terminator", [](RawTable& t) { t.extraHeaderBytes = 1; }, 3},
        {"no terminator", [](RawTable& t) { t.terminator = false; }, 3},
        {"no end marker", [](RawTable& t) { t.endMarker = false; }, 3},
        {"record longer than its fields", [](RawTable& t) { t.extraRecordBytes = 5; }, 3},
        {"header counts more than the file holds", [](RawTable& t) { t.headerCount = 9; }, 3},
        {"header counts more, no end marker",
         [](RawTable& t) {
             // Without the end marker the data is exactly 3 * 39 = 117 bytes, so the fourth row
             // claimed here has no bytes at all.
             t.headerCount = 4;
             t.endMarker = false;
         },
         3},
        {"header counts fewer", [](RawTable& t) { t.headerCount = 2; }, 2},
        {"no language driver", [](RawTable& t) { t.languageDriver = 0; }, 3},
        {"lower-case field names",
         [](RawTable& t) {
             for (RawField& f : t.fields) {
                 for (char& c : f.name) {
                     c = static_cast<char>(std::tolower(c));
                 }
             }
         },
         3},
    };
    TempDir dir;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        RawTable raw = sample();
        v.change(raw);
        const std::string p = dir.file("v.dbf");
        writeAll(p, raw.bytes());
        dbf::Table t(p);
        EXPECT_EQ(t.recordCount(), v.rows);
        EXPECT_EQ(t.fields().size(), 6u);
        // The lookup has to ignore case in both directions: the stored name is SUMA in the other
        // variants and suma in the lower-case one.
        EXPECT_EQ(t.fieldIndex("suma"), 1);
        EXPECT_EQ(t.fields()[4].type, dbf::FieldType::Float);
        expectSampleRows(scan(t), v.rows);
        std::vector<dbf::Record> single;
        for (std::uint32_t i = 0; i < v.rows; ++i) {
            single.push_back(t.read(i));
        }
        expectSampleRows(single, v.rows);
        // Indexes start at 0, so the row count is the first index refused. With a header count of
        // 2 that is index 2, although the file has bytes for it.
        EXPECT_THROW(t.read(static_cast<std::uint32_t>(v.rows)), dbf::DbError);
    }
}

// The new row must go where the real rows end, not where the header's count of 7 would put it. The
// append then corrects the count and adds the missing end marker, but leaves the version and
// language-driver bytes alone.
TEST(ForeignTables, AppendingToThemKeepsTheirRowsAndRepairsTheCount) {
    TempDir dir;
    const std::string p = dir.file("v.dbf");
    RawTable raw = sample();
    raw.headerCount = 7; // claims four rows that are not there
    raw.endMarker = false;
    raw.version = 0x8B;
    raw.languageDriver = 0x00; // none named: read as 1250
    writeAll(p, raw.bytes());
    {
        dbf::Table t(p, dbf::OpenMode::ReadWrite);
        // Index 3 follows the three rows present; trusting the header would give 7 and leave a
        // gap.
        EXPECT_EQ(t.append({text("Nou"), 1.0, Value{}, true, 2.0, num(3)}), 3u);
    }
    const std::string file = readAll(p);
    EXPECT_EQ(static_cast<unsigned char>(file[0]), 0x8B);
    EXPECT_EQ(static_cast<unsigned char>(file[29]), 0x00); // kept as found
    // Byte 4 is the low byte of the little-endian row count, enough for a count this small.
    EXPECT_EQ(file[4], 4);
    EXPECT_EQ(file.back(), 0x1A);
    dbf::Table t(p);
    const auto rows = scan(t);
    ASSERT_EQ(rows.size(), 4u);
    expectSampleRows({rows.begin(), rows.begin() + 3});
    EXPECT_EQ(rows[3].values[0], text("Nou"));
}

// Each case puts unreadable bytes in the second row, behind a first row that is fine. The bad
// field must raise an error instead of passing as blank or zero, and must not keep the first row
// from being read.
TEST(ForeignTables, GarbageInAFieldNamesFileFieldAndRecord) {
    struct Bad {
        const char* what;
        RawField field;
        std::string bytes;
    };
    const std::vector<Bad> cases = {
        {"letters in a number", {"SUMA", 'N', 6, 2}, "12x.00"},
        {"overflow stars", {"SUMA", 'N', 6, 2}, "******"},
        {"two points", {"SUMA", 'N', 6, 2}, "1.2.30"},
        {"comma as point", {"SUMA", 'N', 6, 2}, "  1,50"},
        {"lone sign", {"SUMA", 'N', 6, 2}, "     -"},
        {"inner blank", {"NR", 'N', 6, 0}, "12  34"},
        {"exponent in an N field", {"NR", 'N', 6, 0}, " 1E+03"},
        {"bare exponent", {"RATA", 'F', 6, 1}, "  1E+ "},
        {"letters in a date", {"DATA", 'D', 8}, "2024AB01"},
        {"no such day", {"DATA", 'D', 8}, "20230229"},
        {"short date", {"DATA", 'D', 8}, "2024010 "},
        {"unknown logical", {"ACTIV", 'L', 1}, "X"},
    };
    TempDir dir;
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        RawTable raw;
        raw.fields = {{"NUME", 'C', 3}, c.field};
        // The good row leaves the tested field blank at its full width, so both rows have the same
        // length.
        raw.records = {"abc" + std::string(static_cast<std::size_t>(c.field.length), ' '),
                       "def" + c.bytes};
        const std::string p = dir.file("g.dbf");
        writeAll(p, raw.bytes());
        dbf::Table t(p);
        EXPECT_EQ(t.read(0).values[0], text("abc"));
        try {
            t.read(1);
            ADD_FAILURE() << "garbage read as a value";
        } catch (const dbf::DbError& e) {
            const std::string m = e.what();
            EXPECT_EQ(e.file(), p);
            EXPECT_NE(m.find(p), std::string::npos) << m;
            EXPECT_NE(m.find(c.field.name), std::string::npos) << m;
            // The message counts records from 1, while read takes an index from 0: index 1 is
            // reported as record 2.
            EXPECT_NE(m.find("record 2"), std::string::npos) << m;
        }
        std::vector<char> buf;
        ASSERT_EQ(t.readRaw(0, 2, buf), 2u);
        // readRaw hands over both rows without complaint, since it does not interpret fields. They
        // lie back to back in buf, so the second starts recordLength() bytes in, and decoding it
        // must fail just as read did.
        EXPECT_THROW(t.decode(buf.data() + t.recordLength(), 1, 1), dbf::DbError);
    }
}

TEST(ForeignTables, NumbersAsOthersWriteThemRead) {
    struct Form {
        RawField field;
        std::string bytes;
        Value value;
    };
    // Value is a variant, so the comparison checks the type as well as the number: " 12.0 " must
    // give a double even though its field has no decimals. The 23 nines exceed 64-bit integers and
    // come back as the double nearest to 1e23. NUL-filled fields count as blank.
    const std::vector<Form> forms = {
        {{"N", 'N', 6, 0}, "5     ", num(5)},
        {{"N", 'N', 6, 0}, "  +5  ", num(5)},
        {{"N", 'N', 6, 0}, " 12.0 ", 12.0},
        {{"N", 'N', 6, 2}, "   .5 ", 0.5},
        {{"N", 'N', 6, 2}, "  -.25", -0.25},
        {{"N", 'N', 6, 2}, "    7.", 7.0},
        {{"N", 'N', 6, 0}, std::string(6, '\0'), Value{}},
        {{"N", 'N', 25, 0}, "99999999999999999999999  ", 1e23},
        {{"F", 'F', 12, 2}, "    1.5E+12 ", 1.5e12},
        {{"F", 'F', 12, 2}, "   -2.25e-3 ", -2.25e-3},
        {{"D", 'D', 8}, "0       ", Value{}},
        {{"D", 'D', 8}, std::string(8, '\0'), Value{}},
        {{"L", 'L', 1}, "y", true},
        {{"L", 'L', 1}, "t", true},
        {{"L", 'L', 1}, "N", false},
        {{"L", 'L', 1}, "F", false},
        {{"L", 'L', 1}, " ", Value{}},
        {{"C", 'C', 4}, std::string("ab\0\0", 4), text("ab")},
    };
    TempDir dir;
    for (const Form& f : forms) {
        SCOPED_TRACE(f.bytes);
        RawTable raw;
        raw.fields = {f.field};
        raw.records = {f.bytes};
        const std::string p = dir.file("n.dbf");
        writeAll(p, raw.bytes());
        dbf::Table t(p);
        EXPECT_EQ(t.read(0).values[0], f.value);
    }
}

TEST(ForeignTables, DamagedFilesGiveAnErrorNamingTheFile) {
    const std::string good = sample().bytes();
    struct Damage {
        const char* what;
        std::string bytes;
    };
    // Patches bytes of the finished file, so the rest of the header still describes the undamaged
    // table.
    auto with = [&](auto change) {
        std::string b = good;
        change(b);
        return b;
    };
    // Changes the table before its bytes are built, for faults in a file whose header otherwise
    // fits its contents.
    auto raw = [](auto change) {
        RawTable t = sample();
        change(t);
        return t.bytes();
    };
    // The offsets follow the dBASE layout: header length at 8, row length at 10, and in each
    // 32-byte descriptor the type at 11, width at 16 and decimals at 17. A row length of 40
    // instead of 39 makes the second row begin at 0xAA, the first letter of its name, where the
    // delete flag should be.
    const std::vector<Damage> cases = {
        {"empty file", ""},
        {"ten bytes", good.substr(0, 10)},
        {"cut inside the descriptors", good.substr(0, 100)},
        {"cut before the terminator", good.substr(0, 32 + 32 * 6)},
        {"text file", std::string(300, 'x')},
        {"unknown version", with([](std::string& b) { b[0] = 0x42; })},
        {"encrypted", with([](std::string& b) { b[15] = 1; })},
        {"header length past the end", with([](std::string& b) { put16(b, 8, 60000); })},
        {"header length inside the descriptors", with([](std::string& b) { put16(b, 8, 100); })},
        {"header length on a descriptor boundary",
         with([](std::string& b) { put16(b, 8, 32 + 32 * 3); })},
        {"header length too small for any field", with([](std::string& b) { put16(b, 8, 40); })},
        {"record length shorter than the fields", with([](std::string& b) { put16(b, 10, 20); })},
        {"record length zero", with([](std::string& b) { put16(b, 10, 0); })},
        {"record length off by one", with([](std::string& b) { put16(b, 10, 40); })},
        {"unknown field type", with([](std::string& b) { b[32 + 11] = 'M'; })},
        {"character field wider than any record", with([](std::string& b) {
             // A width of 255 alone is already more than the 39-byte row; with the next byte read
             // as the high half it becomes 65535.
             b[32 + 16] = '\xFF';
             b[32 + 17] = '\xFF';
         })},
        {"field of width zero", with([](std::string& b) { b[32 + 16] = 0; })},
        {"date of width 3", with([](std::string& b) { b[32 + 64 + 16] = 3; })},
        {"decimals as wide as the number", with([](std::string& b) { b[32 + 32 + 17] = 8; })},
        {"unprintable field name", with([](std::string& b) { b[32 + 1] = 0x07; })},
        {"duplicate field name", raw([](RawTable& t) { t.fields[1].name = "NUME"; })},
        {"no fields", raw([](RawTable& t) {
             t.fields.clear();
             t.records.clear();
         })},
        {"record shifted by one byte", with([](std::string& b) { b.insert(32 * 7 + 1 + 5, "x"); })},
    };
    TempDir dir;
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = dir.file("bad.dbf");
        writeAll(p, c.bytes);
        try {
            dbf::Table t(p);
            // Opening alone is not enough, because some damage sits in the rows. With the inserted
            // "x", SUMA reads "    12.5", still a number, but DATA becomes "02024022", whose month
            // is 40.
            scan(t);
            ADD_FAILURE() << "read without complaint";
        } catch (const dbf::DbError& e) {
            EXPECT_EQ(e.file(), p);
            EXPECT_NE(std::string(e.what()).find(p), std::string::npos);
        }
    }
    // A path that cannot be opened as a file must give the same DbError as damaged contents, for a
    // missing file and for a directory.
    const std::string missing = dir.file("none.dbf");
    try {
        dbf::Table t(missing);
        ADD_FAILURE();
    } catch (const dbf::DbError& e) {
        EXPECT_EQ(e.file(), missing);
    }
    EXPECT_THROW(dbf::Table t(dir.path().string()), dbf::DbError);
}

} // namespace
