// Tables this engine writes are read by python3-dbf and python3-dbfread with exactly the fields,
// types and values written (in code page 1250 or 1252); a table python3-dbf writes is read by
// this engine; both code pages decode as Python's codecs do.
#include "testutil.h"

#include "dbf/codepage.h"

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <utility>

using namespace dbftest;
using dbf::Date;
using dbf::FieldType;
using dbf::Value;

namespace {

const std::string kDir = TEST_SOURCE_DIR;

// Each line that is neither empty nor a # comment is a table name, a colon and fields parted by
// semicolons; a field is its name, type letter, length and decimals parted by blanks. "T:ID N 10
// 0;NUME C 20 0" would give table T two fields. The name becomes the map key and later the file
// name.
std::map<std::string, std::vector<dbf::FieldDescriptor>> layouts() {
    std::map<std::string, std::vector<dbf::FieldDescriptor>> out;
    std::istringstream in(readAll(kDir + "/layouts.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto colon = line.find(':');
        std::istringstream fields(line.substr(colon + 1));
        std::string item;
        auto& list = out[line.substr(0, colon)];
        while (std::getline(fields, item, ';')) {
            std::istringstream parts(item);
            dbf::FieldDescriptor f;
            char type = 0;
            parts >> f.name >> type >> f.length >> f.decimals;
            // The enumerators have their type letters as values, so the cast works both ways; the
            // Python comparison below turns the type back into its letter.
            f.type = static_cast<FieldType>(type);
            list.push_back(f);
        }
    }
    return out;
}

// Repeats the pattern until it has given the asked number of characters: "Ion" to 5 gives "IonIo",
// and "ăâ" to 3 gives "ăâă", which is 6 bytes. The pattern must not be empty, since the index is
// taken modulo its size.
std::string repeatTo(const std::string& pattern, int chars) {
    // pattern characters may take two UTF-8 bytes; cut by characters, not bytes
    std::string out;
    int count = 0;
    for (std::size_t i = 0; count < chars; i = (i + 1) % pattern.size()) {
        const auto c = static_cast<unsigned char>(pattern[i]);
        // UTF-8 continuation bytes have the form 10xxxxxx, so a byte of another form starts a
        // character and is counted.
        if ((c & 0xC0) != 0x80) {
            if (count == chars) {
                break;
            }
            ++count;
        }
        out.push_back(pattern[i]);
        // finish a multi-byte character
        while (i + 1 < pattern.size() &&
               (static_cast<unsigned char>(pattern[i + 1]) & 0xC0) == 0x80) {
            // The loop ends as soon as the count is reached, which happens at a lead byte; without
            // this step the last character would lose its remaining bytes.
            out.push_back(pattern[++i]);
        }
    }
    return out;
}

// A value of every kind a field can hold, blank and full width included, chosen by (row, field).
Value sample(const dbf::FieldDescriptor& f, int row, int field) {
    // The sum grows by one from row to row, so the 13 rows written below take each field through
    // all six text cases, five number cases and four dates, while neighbouring fields of a row get
    // different ones.
    const int k = row + field;
    switch (f.type) {
    case FieldType::Character:
        switch (k % 6) {
        case 0:
            return Value{};
        case 1:
            // A letter takes one byte in code page 1250, so counting characters fills the field
            // exactly. In a field of 11 the last character is the pattern's blank, which
            // canonical() trims as a reader does.
            return repeatTo("ăâîșțĂÂÎȘȚ şţŞŢ", f.length);
        case 2:
            return f.length >= 11 ? text("Ion Popescu") : repeatTo("Ion", f.length);
        case 3:
            // The leading blank belongs to the value and has to come back; canonical() trims at
            // the end alone.
            return f.length >= 3 ? text(" ab") : text("a");
        case 4:
            return repeatTo("0123456789", f.length);
        default:
            return text("");
        }
    case FieldType::Numeric: {
        // Digits left of the decimal point. For N 10,4 this is 10 - 4 - 1 = 5, so biggest becomes
        // 99999 and unit 0.0001; the widest values are then 99999.9999 and, with the sign in place
        // of a digit, -9999.9999, both ten characters. More than 18 whole digits would overflow
        // the 64-bit integer.
        const int whole = f.decimals > 0 ? f.length - f.decimals - 1 : f.length;
        std::int64_t biggest = 1;
        for (int i = 0; i < whole; ++i) {
            biggest *= 10;
        }
        --biggest;
        std::int64_t scale = 1;
        for (int i = 0; i < f.decimals; ++i) {
            scale *= 10;
        }
        const double unit = 1.0 / static_cast<double>(scale);
        switch (k % 5) {
        case 0:
            return Value{};
        case 1: // the widest positive value
            return f.decimals == 0 ? Value{biggest}
                                   : Value{static_cast<double>(biggest) + 1.0 - unit};
        case 2: // the widest negative value: the sign takes a digit
            return f.decimals == 0 ? Value{-(biggest / 10)}
                                   : Value{-(static_cast<double>(biggest / 10) + 1.0 - unit)};
        case 3:
            // Zero must stay apart from a blank number: the readers' lines show the one as digits
            // and the other as \N.
            return f.decimals == 0 ? Value{std::int64_t{0}} : Value{0.0};
        default:
            // The whole numbers differ for each row and field, so swapped columns or rows would
            // show: row 1, field 3 gives 1003. The fractions are quarters, which a double holds
            // exactly; the same place gives 1.75.
            return f.decimals == 0 ? Value{std::int64_t{row * 1000 + field}}
                                   : Value{row + static_cast<double>(field % 10) / 4.0};
        }
    }
    case FieldType::Date: {
        static const std::array<Value, 4> dates = {Value{}, Date{2024, 2, 29}, Date{1901, 1, 1},
                                                   Date{9999, 12, 31}};
        return dates[static_cast<std::size_t>(k % 4)];
    }
    default:
        // A field of another type is left blank.
        return Value{};
    }
}

// Code page 1250 has the cedilla letters and not the comma-below ones, so a text written with ș or
// ț is expected back with ş or ţ: "Țuică" as "Ţuică". The search goes on from the replaced letter
// and still ends, because the replacement no longer matches.
std::string cedilla(std::string s) {
    const std::pair<const char*, const char*> map[] = {
        {"ș", "ş"}, {"ț", "ţ"}, {"Ș", "Ş"}, {"Ț", "Ţ"}};
    for (const auto& [from, to] : map) {
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at)) {
            s.replace(at, std::string(from).size(), to);
        }
    }
    return s;
}

// What a reader should print for a value written into field f.
std::string canonical(const dbf::FieldDescriptor& f, const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) {
        // A blank text and an empty one are the same bytes in the file, so both are expected as an
        // empty string; a blank in a field of another type is shown as \N.
        return f.type == FieldType::Character ? "" : "\\N";
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        std::string t = cedilla(*s);
        // Blanks at the end cannot be told from the padding of the field, so they are not expected
        // back.
        while (!t.empty() && t.back() == ' ') {
            t.pop_back();
        }
        return t;
    }
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        // A whole number in a field with decimals is printed with them, so it goes through the
        // double branch: 3 with two decimals gives "3.00".
        return f.decimals == 0 ? std::to_string(*i) : canonical(f, Value{static_cast<double>(*i)});
    }
    if (const auto* d = std::get_if<double>(&v)) {
        std::array<char, 64> buf{};
        std::snprintf(buf.data(), buf.size(), "%.*f", f.decimals, *d);
        return buf.data();
    }
    if (const auto* d = std::get_if<Date>(&v)) {
        std::array<char, 16> buf{};
        std::snprintf(buf.data(), buf.size(), "%04d%02d%02d", d->year, d->month, d->day);
        return buf.data();
    }
    return "?";
}

// The read script puts the reader's name and a tab before each of its lines. The tab is part of
// the match, since "dbf" alone would also take the lines of "dbfread".
std::vector<std::string> lines(const std::string& output, const std::string& reader) {
    std::vector<std::string> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(reader + "\t", 0) == 0) {
            out.push_back(line.substr(reader.size() + 1));
        }
    }
    return out;
}

// ASSERT_EQ returns from this helper and not from the test that calls it, so after a wrong count
// the other reader's lines are still compared. The count is checked first because the loop indexes
// both lists.
void expectLines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << "line " << i;
    }
}

TEST(Oracles, ProgramLayoutsReadByPythonDbfAndDbfread) {
    REQUIRE_ORACLES();
    TempDir dir;
    const auto all = layouts();
    // With no layouts read the loop below would run no checks and the test would pass.
    ASSERT_EQ(all.size(), 4u);
    for (const auto& [name, fields] : all) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name + ".DBF");
        dbf::Table::create(path, fields);
        constexpr int kRows = 13;
        std::vector<std::vector<Value>> rows;
        {
            dbf::Table t(path, dbf::OpenMode::ReadWrite);
            for (int r = 0; r < kRows; ++r) {
                std::vector<Value> values;
                for (std::size_t f = 0; f < fields.size(); ++f) {
                    values.push_back(sample(fields[f], r, static_cast<int>(f)));
                }
                rows.push_back(values);
                // One row goes in through apply() and the others through append(), and both ways
                // must leave records the readers see alike.
                if (r == 5) {
                    t.apply({{dbf::Change::Kind::Append, 0, values}});
                } else {
                    t.append(values);
                }
            }
            // The expected rows are changed first and then written, so the list stays what the
            // file should hold.
            rows[4] = rows[9];
            t.update(4, rows[4]);
            t.setDeleted(3, true);
            t.setDeleted(10, true);
        }
        std::string described = "fields";
        for (const dbf::FieldDescriptor& f : fields) {
            described += "\t" + f.name + ":" + static_cast<char>(f.type) + ":" +
                         std::to_string(f.length) + ":" + std::to_string(f.decimals);
        }
        // The flagged rows are the two deleted above; a change there has to be made here and in
        // the two lists below as well.
        auto rowLine = [&, &fields = fields](int r) { // clang 14 cannot capture a binding itself
            std::string line = std::string("row\t") + (r == 3 || r == 10 ? "*" : " ");
            for (std::size_t f = 0; f < fields.size(); ++f) {
                line += "\t" + canonical(fields[f], rows[static_cast<std::size_t>(r)][f]);
            }
            return line;
        };
        // The lines of the two readers come in different orders: python3-dbf's follow the records,
        // while dbfread's have the live rows first and the deleted ones after them.
        std::vector<std::string> inOrder = {described};
        std::vector<std::string> liveFirst = {described};
        for (int r = 0; r < kRows; ++r) {
            inOrder.push_back(rowLine(r));
            if (r != 3 && r != 10) {
                liveFirst.push_back(rowLine(r));
            }
        }
        liveFirst.push_back(rowLine(3));
        liveFirst.push_back(rowLine(10));

        const PythonRun read = python(quoted(kDir + "/oracle_read.py") + " " + quoted(path));
        ASSERT_EQ(read.status, 0) << read.output;
        expectLines(lines(read.output, "dbf"), inOrder);
        expectLines(lines(read.output, "dbfread"), liveFirst);
    }
}

TEST(Oracles, TableWrittenByPythonDbfReadsAndTakesOurRows) {
    REQUIRE_ORACLES();
    TempDir dir;
    const std::string path = dir.file("py.dbf");
    const PythonRun write = python(quoted(kDir + "/oracle_write.py") + " " + quoted(path));
    ASSERT_EQ(write.status, 0) << write.output;
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        const std::vector<dbf::FieldDescriptor> expectedFields = {C("NUME", 20), N("SUMA", 10, 2),
                                                                  D("DATA")};
        ASSERT_EQ(t.fields().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // The name is checked by its length and by looking it up, not letter by letter.
            EXPECT_EQ(t.fields()[i].name.size(), expectedFields[i].name.size());
            EXPECT_EQ(t.fieldIndex(expectedFields[i].name), static_cast<int>(i));
            EXPECT_EQ(t.fields()[i].type, expectedFields[i].type);
            EXPECT_EQ(t.fields()[i].length, expectedFields[i].length);
            EXPECT_EQ(t.fields()[i].decimals, expectedFields[i].decimals);
        }
        const auto rows = scan(t);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].values,
                  (std::vector<Value>{text("Ştefan ăâî ŞŢ"), 12.5, Date{2024, 2, 29}}));
        // An empty text reads back as an empty string, while an empty number or date reads back as
        // no value.
        EXPECT_EQ(rows[1].values, (std::vector<Value>{text(""), Value{}, Value{}}));
        EXPECT_EQ(rows[2].values,
                  (std::vector<Value>{text("Ţară"), -123456.78, Date{1999, 12, 31}}));
        EXPECT_EQ(rows[3].values,
                  (std::vector<Value>{text(std::string(20, 'x').c_str()), 0.0, Date{1900, 1, 1}}));
        EXPECT_EQ(
            (std::vector<bool>{rows[0].deleted, rows[1].deleted, rows[2].deleted, rows[3].deleted}),
            (std::vector<bool>{false, false, true, false}));
        t.append({text("Țuică"), 3.25, Date{2025, 1, 2}});
        t.update(1, {text("Ana"), 1.0, Value{}});
    }
    const PythonRun read = python(quoted(kDir + "/oracle_read.py") + " " + quoted(path));
    ASSERT_EQ(read.status, 0) << read.output;
    const auto seen = lines(read.output, "dbf");
    // One line describes the fields and five are rows, so record n stands at n + 1: the updated
    // record 1 at 2 and the appended record 4 at 5.
    ASSERT_EQ(seen.size(), 6u) << read.output;
    EXPECT_EQ(seen[2], "row\t \tAna\t1.00\t\\N");
    EXPECT_EQ(seen[5], "row\t \tŢuică\t3.25\t20250102");
    // Just the count is compared, because dbfread's lines put the deleted record 2 last, where
    // python3-dbf's have the appended row.
    EXPECT_EQ(lines(read.output, "dbfread").size(), 6u);
}

TEST(Oracles, A1252TableWrittenHereReadsTheSameInBothReaders) {
    REQUIRE_ORACLES();
    TempDir dir;
    const std::string path = dir.file("Vest.DBF");
    RawTable raw;
    raw.languageDriver = 0x03; // Windows ANSI, 1252
    raw.fields = {{"NUME", 'C', 12}, {"SUMA", 'N', 8, 2}};
    // The text is 5 bytes and 7 blanks, the 12 of NUME, and the number is right-aligned in the 8
    // of SUMA.
    raw.records = {std::string("\xC9lise") + "       " + "    1.50"};
    writeAll(path, raw.bytes());
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        ASSERT_EQ(t.codePage(), dbf::CodePage::Cp1252);
        EXPECT_EQ(t.read(0).values[0], text("Élise"));
        // É has the same byte in 1250 and 1252, so the row above cannot tell the two pages apart;
        // Ñ and Œ can, as 1250 lacks them.
        t.append({text("Ñandú Œ €"), 2.0});
    }
    const PythonRun read = python(quoted(kDir + "/oracle_read.py") + " " + quoted(path));
    ASSERT_EQ(read.status, 0) << read.output;
    for (const char* reader : {"dbf", "dbfread"}) {
        SCOPED_TRACE(reader);
        const auto seen = lines(read.output, reader);
        ASSERT_EQ(seen.size(), 3u) << read.output;
        EXPECT_EQ(seen[1], "row\t \tÉlise\t1.50");
        EXPECT_EQ(seen[2], "row\t \tÑandú Œ €\t2.00");
    }
}

TEST(Oracles, CodePagesDecodeEveryHighByteAsPythonsCodecs) {
    for (const auto& [page, name] :
         {std::pair{dbf::CodePage::Cp1250, "cp1250"}, std::pair{dbf::CodePage::Cp1252, "cp1252"}}) {
        SCOPED_TRACE(name);
        // Python is asked to replace bytes the code page does not define with U+FFFD, which is
        // also what decodeAppend() puts for them, so the two outputs can be compared whole.
        const PythonRun python3 =
            python(std::string("-c \"import sys; sys.stdout.buffer.write(bytes(range(128, 256))"
                               ".decode('") +
                   name + "', errors='replace').encode('utf-8'))\"");
        // 127 is the shell's status for a command it cannot find.
        if (python3.status == 127) {
            GTEST_SKIP() << "/usr/bin/python3 is missing";
        }
        ASSERT_EQ(python3.status, 0) << python3.output;
        std::string high;
        // The counter is an int because an unsigned char would wrap to 0 after 255 and the loop
        // would not end.
        for (int b = 128; b < 256; ++b) {
            high.push_back(static_cast<char>(b));
        }
        std::string ours;
        dbf::codepage::decodeAppend(page, high, ours);
        EXPECT_EQ(ours, python3.output);
    }
}

} // namespace

// The change counter (header bytes 16-19) and the reserved bytes beside it, as python3-dbf's
// writes leave them: kept. Those writes do not move the counter, but each of them changes the
// table's stamp, and the engine reads what they wrote.
TEST(Oracles, PythonDbfWritesKeepTheChangeCounterAndChangeTheStamp) {
    REQUIRE_ORACLES();
    const struct {
        const char* operation;
        std::vector<std::string> rows; // "<flag><ID>:<NAME>" as the engine reads them afterwards
    } cases[] = {
        {"update", {" 1:py", " 2:n2", " 3:n3"}},
        {"append", {" 1:n1", " 2:n2", " 3:n3", " -:py"}},
        {"delete", {"*1:n1", " 2:n2", " 3:n3"}},
        {"pack", {" 2:n2", " 3:n3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        TempDir dir;
        const std::string path = countedTable(dir, "T.DBF");
        const std::string reserved = readAll(path).substr(16, 12);
        // The length is given because the string would otherwise stop at the first zero byte. The
        // counter is stored with its low byte first.
        ASSERT_EQ(reserved.substr(0, 4), std::string("\x03\0\0\0", 4)); // three appends

        const PythonRun read = python(quoted(kDir + "/oracle_read.py") + " " + quoted(path));
        ASSERT_EQ(read.status, 0) << read.output;
        // One line for the fields and three for the rows: a counter in the header does not disturb
        // either reader.
        EXPECT_EQ(lines(read.output, "dbf").size(), 4u) << read.output;
        EXPECT_EQ(lines(read.output, "dbfread").size(), 4u) << read.output;

        // The temporary Table is destroyed at the end of this statement, before the script changes
        // the file.
        const dbf::ChangeStamp before = dbf::Table(path).stampAtOpen();
        const PythonRun change =
            python(quoted(kDir + "/oracle_modify.py") + " " + quoted(path) + " " + c.operation);
        ASSERT_EQ(change.status, 0) << change.output;
        EXPECT_EQ(readAll(path).substr(16, 12), reserved);
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        EXPECT_NE(t.stampAtOpen(), before);
        // A delete leaves the record in place with its flag, while after the pack it is gone and
        // the others move up.
        EXPECT_EQ(idNameRows(t), c.rows);
        // The engine counts on from the 3 it finds in the header, so its own first write after
        // Python's gives 4.
        t.update(0, {num(7), text("ours")});
        EXPECT_EQ(t.changeStamp().counter(), 4u);
    }
}
