// A table this engine writes opens in LibreOffice (its own dBASE driver, code page 1250) with
// every live row and value; deleted rows stay hidden.
#include "testutil.h"

#include <array>
#include <cstdio>
#include <sstream>

using namespace dbftest;
using dbf::Date;
using dbf::Value;

namespace {

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself. The driver library is looked for too, since LibreOffice can be installed
// without it.
#define REQUIRE_LIBREOFFICE()                                                                      \
    do {                                                                                           \
        if (!std::filesystem::exists("/usr/bin/soffice") ||                                        \
            !std::filesystem::exists("/usr/lib/libreoffice/program/libdbaselo.so")) {              \
            GTEST_SKIP() << "LibreOffice with its dBASE driver (libreoffice-base-drivers) is not " \
                            "installed";                                                           \
        }                                                                                          \
    } while (false)

// A line break at the end of the file gives no empty last entry. A break inside a quoted cell
// would split the row, so the values written below hold none.
std::vector<std::string> csvLines(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(readAll(path));
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

TEST(LibreOffice, ReadsOurTableThroughItsDbaseDriver) {
    REQUIRE_LIBREOFFICE();
    TempDir dir;
    const std::string path = dir.file("Parcele.dbf");
    dbf::Table::create(path, {N("IDPARC", 10, 0), C("TARLADEN", 32), N("SUPRAF", 10, 4), D("DATAP"),
                              C("OBS", 254)});
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        t.append({num(1), text("Câmpul Ștefăniței"), 1.5, Date{2024, 2, 29}, text("TARLA Ț")});
        t.append({num(2), text("sters"), 2.0, Date{2020, 1, 1}, text("x")});
        t.append({Value{}, Value{}, Value{}, Value{}, text("gol")});
        t.append({num(-99999999), text(std::string(32, 'w').c_str()), -999.9999, Date{1901, 12, 31},
                  text(std::string(254, 'z').c_str())});
        t.setDeleted(1, true);
    }
    const std::string out = dir.file("out");
    // The filter options stay inside single quotes because they hold blanks and parentheses, and
    // the && makes a failed cd give a nonzero status too.
    const std::string command =
        "cd '" + dir.path().string() + "' && /usr/bin/python3 " TESTKIT_DIR "/soffice.py " +
        dir.file("profile") +
        " --infilter=dBase:33 --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,"
        "false,true,false,false' --outdir '" +
        out + "' '" + path + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The header cells are quoted because they hold commas. Code page 1250 has no comma-below ș
    // and ț, so these come back with a cedilla, and the deleted row "sters" is missing after the
    // first one.
    const std::vector<std::string> expected = {
        "\"IDPARC,N,10,0\",\"TARLADEN,C,32\",\"SUPRAF,N,10,4\",\"DATAP,D\",\"OBS,C,254\"",
        "1,Câmpul Ştefăniţei,1.5,02/29/2024,TARLA Ţ",
        ",,,,gol",
        "-99999999," + std::string(32, 'w') + ",-999.9999,12/31/1901," + std::string(254, 'z'),
    };
    EXPECT_EQ(csvLines(out + "/Parcele.csv"), expected);
}

} // namespace

// LibreOffice's dBASE driver writing a table of ours (update, insert, delete) keeps the change
// counter and the reserved bytes beside it (header bytes 16-27), and the engine reads what it
// wrote; each of its writes changes the table's stamp.
TEST(LibreOffice, WritesThroughItsDbaseDriverKeepTheChangeCounter) {
    REQUIRE_LIBREOFFICE();
    TempDir dir;
    const std::string path = countedTable(dir, "lo.dbf");
    // The bytes and the stamp are both taken before LibreOffice writes. The temporary Table on the
    // next line is destroyed at the end of its statement, so it is gone by then.
    const std::string reserved = readAll(path).substr(16, 12);
    const dbf::ChangeStamp before = dbf::Table(path).stampAtOpen();

    writeAll(dir.file("statements"), "UPDATE \"lo\" SET \"NAME\" = 'lo' WHERE \"ID\" = 2\n"
                                     "INSERT INTO \"lo\" (\"ID\", \"NAME\") VALUES (9, 'nou')\n"
                                     "DELETE FROM \"lo\" WHERE \"ID\" = 1\n");
    const std::string command = "/usr/bin/python3 '" + std::string(TEST_SOURCE_DIR) +
                                "/libreoffice_modify.py' '" + dir.path().string() + "' '" +
                                dir.file("profile") + "' '" + dir.file("statements") + "' >'" +
                                dir.file("out") + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, so the exit code has to be taken out of it. Code 3 stands
    // for a missing python3-uno and skips; any other failure reaches the assertion below, which
    // prints the script's output.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        GTEST_SKIP() << "python3-uno is not installed: " << readAll(dir.file("out"));
    }
    ASSERT_EQ(status, 0) << readAll(dir.file("out"));
    EXPECT_EQ(readAll(path).substr(16, 12), reserved);
    dbf::Table t(path);
    EXPECT_NE(t.stampAtOpen(), before);
    // The deleted row stays in its place with the * flag, and the inserted one comes last.
    EXPECT_EQ(idNameRows(t), (std::vector<std::string>{"*1:n1", " 2:lo", " 3:n3", " 9:nou"}));
}
