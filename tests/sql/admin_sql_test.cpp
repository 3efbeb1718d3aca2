// terragest-admin sql: binding of command-line values and the CSV it prints.
#include "fixture.h"

#include "admin/sqlcommand.h"

#include <QProcess>

#include <sstream>

using namespace sqltest;

namespace {
// Calls the command inside the test process, with string streams in place of standard output and
// standard error, so a test can check the exit code and both texts of one call together. The
// arguments are the data folder, the statement, then one value for each question mark in order.
// Expected output is either written out by hand, taken from the sqlite3 shell, or built row by row
// beside the table it describes.
struct Run {
    int code;
    std::string out, err;
};
Run run(const QStringList& args) {
    std::ostringstream out, err;
    const int code = admin::sqlCommand(args, out, err);
    return {code, out.str(), err.str()};
}
} // namespace

// In these cases a value binds as a number only if the number would be written back the same way:
// 012 and 1.50 stay texts, while 12 and 1.5 do not. Twenty nines exceed a 64-bit integer and stay
// a text too, keeping all their digits.
TEST(AdminSql, commandLineValuesBindByTheirForm) {
    struct Case {
        const char* text;
        QVariant value;
    };
    const std::vector<Case> cases = {
        {"12", qint64(12)},
        {"-3", qint64(-3)},
        {"0", qint64(0)},
        {"012", u"012"_qs},
        {"1.5", 1.5},
        {"1.50", u"1.50"_qs},
        {"2024-03-01", u"2024-03-01"_qs},
        {"ION", u"ION"_qs},
        {"", QString()},
        {"1234567890123", qint64(1234567890123)},
        {"99999999999999999999", u"99999999999999999999"_qs},
    };
    for (const auto& c : cases) {
        const QVariant v = admin::commandLineValue(QString::fromUtf8(c.text));
        EXPECT_EQ(v, c.value) << c.text;
        // QVariant compares an integer and a real by value, so equality alone would accept 12.0
        // for 12.
        EXPECT_EQ(v.typeId(), c.value.typeId()) << c.text;
    }
}

TEST(AdminSql, printsRowsAsCsvAndChangesAsACount) {
    ContractFolder f;
    const QString folder = f.dir.path();
    // NRCON 12 is contract 1. The new name holds a comma, quotes and a line feed, the characters
    // that force quoting in the CSV read back next.
    auto r = run({folder, u"UPDATE Contract SET NUME1 = ? WHERE NRCON = ?"_qs,
                  u"POPESCU, \"ION\"\nJR"_qs, u"12"_qs});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    r = run({folder,
             u"SELECT IDCON, NUME1, DATACON, SUPRAFT + ? AS S FROM Contract WHERE IDCON <= ? "
             "ORDER BY IDCON"_qs,
             u"0.25"_qs, u"3"_qs});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "IDCON,NUME1,DATACON,S\r\n"
                     "1,\"POPESCU, \"\"ION\"\"\nJR\",2020-03-01,0.25\r\n"
                     "2,IONESCU ANA,2021-01-15,0.25\r\n"
                     "3,BARBU DAN,,0.25\r\n");
    r = run({folder, u"SELECT NUME1 FROM Contract WHERE DATACON = ?"_qs, u"2021-01-15"_qs});
    EXPECT_EQ(r.out, "NUME1\r\nIONESCU ANA\r\n");
    // No row matches, yet the header line is still printed.
    r = run({folder, u"SELECT IDCON FROM Contract WHERE IDCON > 100"_qs});
    EXPECT_EQ(r.out, "IDCON\r\n");
}

TEST(AdminSql, failuresGoToStandardErrorWithAnExitCode) {
    ContractFolder f;
    auto r = run({f.dir.path(), u"SELECT * FROM Nimic"_qs});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("no such table: Nimic"), std::string::npos) << r.err;
    r = run({f.dir.path() + u"/lipsa"_qs, u"SELECT 1"_qs});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no such folder"), std::string::npos) << r.err;
    // A missing statement is a usage error with code 2, apart from the code 1 of a statement or
    // folder that fails.
    r = run({f.dir.path()});
    EXPECT_EQ(r.code, 2);
    r = run({f.dir.path(), u"UPDATE Contract SET NUME1 = ?"_qs});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("takes 1 values, 0 given"), std::string::npos) << r.err;
}

TEST(AdminSql, numbersComeOutAsTheSqliteShellWritesThem) {
    // The same statement through the sqlite3 shell in CSV mode and through the command: sums
    // that carry binary noise, whole reals, large and small ones, integers, -0.
    const QString statement =
        u"SELECT 18303.5594 + 0.000000000046 AS A, 0.1 + 0.2 AS B, 100.0 AS C, 1e20 AS D, "
        "1.5e-7 AS E, -0.0 AS F, 123456789012345678.0 AS G, 2.5 AS H, 1e15 AS I, 1e16 AS J, "
        "0.000123 AS K, 7 AS L, -12.75 AS M, 1.0/3 AS N, 2.0/3*1e-300 AS O, 9007199254740993.0 AS P"_qs;
    QProcess shell;
    // CSV lines end in CR LF, as the command writes them.
    shell.start(u"sqlite3"_qs,
                {u"-csv"_qs, u"-header"_qs, u"-newline"_qs, u"\r\n"_qs, u":memory:"_qs, statement});
    if (!shell.waitForStarted())
        GTEST_SKIP() << "no sqlite3 shell";
    ASSERT_TRUE(shell.waitForFinished());
    const std::string expected = shell.readAllStandardOutput().toStdString();
    // Makes sure the shell itself rounds to 15 significant digits before its output serves as the
    // reference: the sum is about 18303.559400000046, which rounds to 18303.5594.
    ASSERT_NE(expected.find("18303.5594,"), std::string::npos) << expected;
    // The statement names no table, so an empty folder is enough.
    QTemporaryDir dir;
    const auto r = run({dir.path(), statement});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

TEST(AdminSql, aResultLongerThanTheOutputBufferComesOutWholeAndInOrder) {
    // Quotes, commas and letters of two UTF-8 bytes in every row, over about 200 KB of CSV.
    QTemporaryDir dir;
    std::vector<std::vector<dbf::Value>> rows;
    std::string expected = "IDCON,NUME1,DATACON,SUPRAFT\r\n";
    for (int i = 1; i <= 4000; ++i) {
        const std::string name =
            "\xC4\x82\xC3\x8E\xC5\x9E\xC5\xA2 \"" + std::to_string(i) + "\", X";
        // Month runs from 1 to 12 and day from 1 to 28, so each pair is a real date; row 12 gives
        // 2020-01-13.
        rows.push_back({std::int64_t(i), std::string(name), dbf::Date{2020, 1 + i % 12, 1 + i % 28},
                        i * 0.25});
        char date[16];
        std::snprintf(date, sizeof date, "2020-%02d-%02d", 1 + i % 12, 1 + i % 28);
        std::string quoted = name;
        // After the insertion the original quote stands at q + 1, so the search resumes at q + 2;
        // from q + 1 it would find the same quote again and never end.
        for (std::size_t q = quoted.find('"'); q != std::string::npos; q = quoted.find('"', q + 2))
            quoted.insert(q, 1, '"');
        // The shell's form: a decimal point always ("1.0", "2.25").
        char area[32];
        // %g keeps six significant digits, enough for 999.75, but drops the fraction of a whole
        // number, which happens when i is a multiple of 4.
        std::snprintf(area, sizeof area, "%g%s", i * 0.25, i % 4 == 0 ? ".0" : "");
        expected += std::to_string(i) + ",\"" + quoted + "\"," + date + ',' + area + "\r\n";
    }
    makeTable(path(dir, "Contract.DBF"),
              {N("IDCON", 10, 0), C("NUME1", 40), D("DATACON"), N("SUPRAFT", 10, 4)}, rows);
    const auto r = run({dir.path(), u"SELECT * FROM Contract"_qs});
    EXPECT_EQ(r.code, 0) << r.err;
    // Size first, then a plain truth check, so a mismatch does not print both long texts.
    ASSERT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected);
}
