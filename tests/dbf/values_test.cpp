// Values written through the engine land in the file as dBASE text and read back as the same
// values; values that do not fit are refused before a byte is written.
#include "testutil.h"

#include "dbf/codepage.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

using namespace dbftest;
using dbf::Date;
using dbf::FieldType;
using dbf::Value;

namespace {

// One write-and-read case. `written` goes into the first field of a new table; `bytes` and `read`
// are checked apart, so a wrong writer can't be hidden by a reader with the matching mistake.
struct RoundTrip {
    const char* what;
    dbf::FieldDescriptor field;
    Value written;
    std::string bytes; // the field bytes in the record
    // Need not equal `written`: "ab  " comes back as "ab", 2.675 as 2.68, and a blank text as an
    // empty string, while a blank number or date stays an empty Value.
    Value read;
};

// The extra 1 steps over the deletion flag that opens a record, so this gives the first field of
// the first record and no other.
std::string fieldBytes(const std::string& file, std::size_t headerLength, int length) {
    return file.substr(headerLength + 1, static_cast<std::size_t>(length));
}

// GoogleTest builds a new fixture object for every test, so each test starts with its own empty
// folder and file names may repeat between tests.
class ValuesTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(ValuesTest, EveryTypeRoundTripsThroughTheFile) {
    // The comma-below and cedilla letters share one byte in code page 1250 (ș and ş are both BA),
    // so comma-below text reads back with cedillas. The double nearest 2.675 lies slightly below
    // it, and rounding its exact binary value would give 2.67; the expected 2.68 holds the engine
    // to rounding the decimal number as people write it. A value rounded to zero loses its sign:
    // -0.001 is stored as 0.00.
    const std::vector<RoundTrip> cases = {
        {"text", C("NUME", 8), text("Ion"), "Ion     ", text("Ion")},
        {"full width text", C("NUME", 5), text("abcde"), "abcde", text("abcde")},
        {"leading blanks kept", C("NUME", 6), text("  ab"), "  ab  ", text("  ab")},
        {"trailing blanks trimmed", C("NUME", 6), text("ab  "), "ab    ", text("ab")},
        {"blank text", C("NUME", 4), Value{}, "    ", text("")},
        {"empty text", C("NUME", 4), text(""), "    ", text("")},
        {"widest text", C("OBS", 254), std::string(254, 'x'), std::string(254, 'x'),
         std::string(254, 'x')},
        {"small letters, comma below", C("NUME", 10), text("ăâîșț"), "\xE3\xE2\xEE\xBA\xFE     ",
         text("ăâîşţ")},
        {"capitals, comma below", C("NUME", 10), text("ĂÂÎȘȚ"), "\xC3\xC2\xCE\xAA\xDE     ",
         text("ĂÂÎŞŢ")},
        {"cedilla letters", C("NUME", 10), text("şţŞŢ"), "\xBA\xFE\xAA\xDE      ", text("şţŞŢ")},
        {"full width diacritics", C("NUME", 3), text("ȘțĂ"), "\xAA\xFE\xC3", text("ŞţĂ")},
        {"integer", N("IDCON", 10, 0), num(123), "       123", num(123)},
        {"negative integer", N("IDCON", 10, 0), num(-45), "       -45", num(-45)},
        {"full width integer", N("IDCON", 10, 0), num(9999999999), "9999999999", num(9999999999)},
        {"full width negative", N("A", 6, 0), num(-99999), "-99999", num(-99999)},
        {"largest integer", N("BIG", 19, 0), num(INT64_MAX), "9223372036854775807", num(INT64_MAX)},
        {"zero", N("IDCON", 10, 0), num(0), "         0", num(0)},
        {"blank number", N("IDCON", 10, 0), Value{}, "          ", Value{}},
        {"decimals", N("SUMA", 10, 2), 12.5, "     12.50", 12.5},
        {"integer into decimals", N("SUMA", 10, 2), num(7), "      7.00", 7.0},
        {"rounded half up", N("SUMA", 10, 2), 2.675, "      2.68", 2.68},
        {"rounded half away from zero", N("SUMA", 10, 2), -2.675, "     -2.68", -2.68},
        {"rounded down", N("SUMA", 10, 2), 1.004999, "      1.00", 1.0},
        {"carry into a new digit", N("SUMA", 6, 2), 99.995, "100.00", 100.0},
        {"negative zero", N("SUMA", 6, 2), -0.001, "  0.00", 0.0},
        {"four decimals", N("SUPRAF", 10, 4), 1234.56789, " 1234.5679", 1234.5679},
        {"full width decimals", N("SUPRAF", 10, 4), -9999.9999, "-9999.9999", -9999.9999},
        {"double into integer field", N("IDCON", 10, 0), 2.5, "         3", num(3)},
        {"negative double into integer", N("IDCON", 10, 0), -2.5, "        -3", num(-3)},
        {"blank decimals", N("SUMA", 10, 2), Value{}, "          ", Value{}},
        {"date", D("DATACON"), Date{2024, 2, 29}, "20240229", Date{2024, 2, 29}},
        {"first date", D("DATACON"), Date{1, 1, 1}, "00010101", Date{1, 1, 1}},
        {"last date", D("DATACON"), Date{9999, 12, 31}, "99991231", Date{9999, 12, 31}},
        {"blank date", D("DATACON"), Value{}, "        ", Value{}},
    };
    int n = 0;
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = dir.file("t" + std::to_string(n++) + ".dbf");
        // NEXT lies directly behind the tested field, so its "z" shows whether that field was
        // written with exactly its declared width.
        dbf::Table::create(p, {c.field, C("NEXT", 1)});
        {
            // The inner scope destroys the writing table before the file is read, so the checks
            // see what is left on disk after closing.
            dbf::Table t(p, dbf::OpenMode::ReadWrite);
            t.append({c.written, text("z")});
        }
        const std::string file = readAll(p);
        // 32 * 3 + 1 = 97 is the header length: 32 bytes of file header, two field descriptors of
        // 32 bytes and the 0x0D terminator. A table with another number of fields needs another
        // factor. For NUME C(8) the field takes bytes 98 to 105, and NEXT is at 106.
        EXPECT_EQ(fieldBytes(file, 32 * 3 + 1, c.field.length), c.bytes);
        EXPECT_EQ(file[32 * 3 + 1 + 1 + static_cast<std::size_t>(c.field.length)], 'z');
        dbf::Table t(p);
        const dbf::Record r = t.read(0);
        ASSERT_EQ(r.values.size(), 2u);
        // Doubles are compared with a tolerance, but the type is checked first: 7 written into
        // N(10,2) must return as the double 7.0, not as an integer. The other types are compared
        // exactly, and Value equality includes the type held, so a blank number can't pass as 0.
        if (const double* d = std::get_if<double>(&c.read)) {
            ASSERT_TRUE(std::holds_alternative<double>(r.values[0]));
            EXPECT_NEAR(std::get<double>(r.values[0]), *d, 1e-9);
        } else {
            EXPECT_EQ(r.values[0], c.read);
        }
    }
}

TEST_F(ValuesTest, ValuesThatDoNotFitAreRefusedBeforeAnythingIsWritten) {
    struct Refused {
        const char* what;
        dbf::FieldDescriptor field;
        Value value;
        // Text the error message must contain: the field's name, or "1250" where the text can't be
        // converted to the code page.
        const char* mentions;
    };
    // Widths count encoded bytes, not UTF-8 ones: "ășțî" is 8 bytes in UTF-8 but 4 in code page
    // 1250, still one too many for C(3). Sign and point take positions too: -100.00 needs 7 of the
    // 6 available. 99.995 is measured after rounding, when 100.00 needs 6 and the field has 5.
    const std::vector<Refused> cases = {
        {"text one byte too long", C("NUME", 3), text("abcd"), "NUME"},
        {"diacritics one too long", C("NUME", 3), text("ășțî"), "NUME"},
        {"letter outside 1250", C("NUME", 10), text("Peña"), "1250"},
        {"ideograph", C("NUME", 10), text("中"), "1250"},
        {"emoji", C("NUME", 10), text("\xF0\x9F\x98\x80"), "1250"},
        {"broken UTF-8", C("NUME", 10), text("a\xC3"), "1250"},
        {"sign takes a position", N("SUMA", 6, 2), -100.0, "SUMA"},
        {"too many digits", N("NR", 5, 0), num(123456), "NR"},
        {"rounding overflows the width", N("SUMA", 5, 2), 99.995, "SUMA"},
        {"not a number", N("SUMA", 10, 2), std::nan(""), "SUMA"},
        {"infinity", N("SUMA", 10, 2), HUGE_VAL, "SUMA"},
        {"text into a number", N("SUMA", 10, 2), text("12"), "SUMA"},
        {"number into text", C("NUME", 10), num(12), "NUME"},
        {"no such day", D("DATAP"), Date{2023, 2, 29}, "DATAP"},
        {"month 13", D("DATAP"), Date{2023, 13, 1}, "DATAP"},
        {"year past 9999", D("DATAP"), Date{10000, 1, 1}, "DATAP"},
        {"text into a date", D("DATAP"), text("2024-01-01"), "DATAP"},
    };
    int n = 0;
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = dir.file("r" + std::to_string(n++) + ".dbf");
        dbf::Table::create(p, {c.field});
        dbf::Table t(p, dbf::OpenMode::ReadWrite);
        // A valid value of the field's own type gives the table a record 0 for the update below to
        // aim at. It also serves as the acceptable half of the mixed batch.
        const dbf::Value good = c.field.type == FieldType::Character ? text("a")
                                : c.field.type == FieldType::Date    ? Value{Date{2020, 1, 1}}
                                                                     : num(1);
        t.append({good});
        const std::string before = readAll(p);
        // Runs one write that must throw a DbError naming this file and the expected text, then
        // compares the whole file with its earlier bytes. The comparison comes after the try
        // block, so it is also made when the write was wrongly accepted. Another exception type is
        // not caught and fails the test.
        auto expectRefused = [&](const std::function<void()>& write) {
            try {
                write();
                ADD_FAILURE() << "accepted";
            } catch (const dbf::DbError& e) {
                EXPECT_EQ(e.file(), p);
                EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            }
            EXPECT_EQ(readAll(p), before);
        };
        expectRefused([&] { t.append({c.value}); });
        expectRefused([&] { t.update(0, {c.value}); });
        // The valid append comes before the bad update on purpose: an engine that wrote changes as
        // it checked them would leave the appended record behind. The whole batch has to be
        // checked first.
        expectRefused([&] {
            t.apply({{dbf::Change::Kind::Append, 0, {good}},
                     {dbf::Change::Kind::Update, 0, {c.value}}});
        });
    }
}

TEST_F(ValuesTest, WrongNumberOfValuesIsRefused) {
    const std::string p = dir.file("t.dbf");
    dbf::Table::create(p, {C("A", 2), C("B", 2)});
    dbf::Table t(p, dbf::OpenMode::ReadWrite);
    // One value and then three for a table of two fields: both too few and too many must throw,
    // and neither attempt may add to the record count.
    EXPECT_THROW(t.append({text("x")}), dbf::DbError);
    EXPECT_THROW(t.append({text("x"), text("y"), text("z")}), dbf::DbError);
    EXPECT_EQ(t.recordCount(), 0u);
}

TEST(CodePage, ConvertsEveryRomanianLetterAndRefusesTheRest) {
    EXPECT_EQ(dbf::cp1250::encode("ăâîșțĂÂÎȘȚ"),
              std::string("\xE3\xE2\xEE\xBA\xFE\xC3\xC2\xCE\xAA\xDE"));
    EXPECT_EQ(dbf::cp1250::encode("şţŞŢ"), std::string("\xBA\xFE\xAA\xDE"));
    // Decoding is not the exact reverse of encoding: the bytes made from ș and ț come back as ş
    // and ţ.
    EXPECT_EQ(dbf::cp1250::decode("\xE3\xE2\xEE\xBA\xFE\xC3\xC2\xCE\xAA\xDE"), "ăâîşţĂÂÎŞŢ");
    EXPECT_EQ(dbf::cp1250::encode("€ „”"), std::string("\x80 \x84\x94"));
    EXPECT_FALSE(dbf::cp1250::encode("ñ"));
    EXPECT_FALSE(dbf::cp1250::canEncode("ñ"));
    EXPECT_TRUE(dbf::cp1250::canEncode("Țară"));
    EXPECT_FALSE(dbf::cp1250::canEncode("\xE2\x82"));     // cut-off UTF-8
    EXPECT_FALSE(dbf::cp1250::canEncode("\xC0\x80"));     // overlong
    EXPECT_FALSE(dbf::cp1250::canEncode("\xED\xA0\x80")); // surrogate
    // Every byte decodes, the five holes of 1250 as the replacement character.
    EXPECT_EQ(dbf::cp1250::decode("\x81"), "\xEF\xBF\xBD");
    // Bytes that decode to a character must encode back to the same byte. The holes are left out,
    // since they all share the replacement character and it can't tell which byte it came from.
    for (int b = 0x20; b < 0x100; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = dbf::cp1250::decode(one);
        if (utf8 != "\xEF\xBF\xBD") {
            EXPECT_EQ(dbf::cp1250::encode(utf8), one) << b;
        }
    }
}

} // namespace

// Numbers with a fraction read back as the double nearest their text, as strtod gives it, on the
// exact short path (up to 15 digits) and past it.
TEST_F(ValuesTest, DecimalTextsReadAsTheNearestDouble) {
    // Several forms here, such as "+2.75", "-.5", "1." and "00012.0400", are ones other programs
    // may store. No text may exceed 20 characters, the field width, because the padding below
    // subtracts its length from 20 in unsigned arithmetic and would wrap around.
    const char* const texts[] = {
        "0.1",
        "-0.1",
        "0.3",
        "1234.5678",
        "-0.0000",
        "   -.5",
        "+2.75",
        "99999.9999",
        "0.0001",
        "123456789.012345",
        "1.7976931",
        "2.2250738",
        "0.30000000000000004",
        "9007199254740.993",
        "-12.30",
        "5.000000001",
        "4503599627370495.5",
        "1.",
        "00012.0400",
        "3.14159265358979",
    };
    // The file is built from raw bytes because appending through the engine would format the
    // numbers itself, and these exact texts would never reach the reader.
    RawTable raw;
    // The same text goes into an N and an F field, so both types must parse alike. The 4 declared
    // decimals don't limit the stored text: "1.7976931" has seven and must be read in full.
    raw.fields = {{"X", 'N', 20, 4}, {"Y", 'F', 20, 4}};
    for (const char* t : texts) {
        std::string padded = std::string(20 - std::string(t).size(), ' ') + t;
        raw.records.push_back(padded + padded);
    }
    const std::string path = dir.file("N.DBF");
    writeAll(path, raw.bytes());
    dbf::Table t(path);
    const auto rows = scan(t);
    ASSERT_EQ(rows.size(), std::size(texts));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // strtod skips leading blanks as well, so the unpadded text gives the same number as the
        // padded field.
        const double expected = std::strtod(texts[i], nullptr);
        for (const Value& v : rows[i].values) {
            ASSERT_TRUE(std::holds_alternative<double>(v));
            // Exact equality, with no tolerance: a result off by the last bit is a failure here.
            EXPECT_EQ(std::get<double>(v), expected);
            // -0.0 and 0.0 compare equal, so the sign needs its own check; "-0.0000" must keep its
            // minus when read.
            EXPECT_EQ(std::signbit(std::get<double>(v)), std::signbit(expected));
        }
    }
}
