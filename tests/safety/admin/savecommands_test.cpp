// terragest-admin save, restore and list: what they print, and that a bad save file or a folder
// in use leaves nothing behind.
#include "admin/savecommands.h"

#include "generations.h"
#include "safetyfixture.h"

#include <sstream>

using namespace safetytest;

namespace {

// What one command left behind: its exit code and the text of its two streams, kept apart so that
// a test can tell results from error messages.
struct Outcome {
    int code = 0;
    std::string out;
    std::string err;
};

// The commands write to the streams they are given, so they run inside the test process and string
// streams catch their output. The command is a template parameter, so whatever can be called with
// these three arguments fits.
template <class Command>
Outcome run(Command command, const QStringList& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = command(arguments, out, err);
    return {code, out.str(), err.str()};
}

class SaveCommandsTest : public ::testing::Test {
protected:
    // The four files cover what a save has to tell apart: a table, its index, an ordinary file and
    // an empty file. The save is expected to take Contract.DBF and Lista.xls and to pass over the
    // other two.
    SaveCommandsTest() {
        writeFile(data + QStringLiteral("/Contract.DBF"), tinyTable());
        writeFile(data + QStringLiteral("/Contract.mdx"), "index");
        writeFile(data + QStringLiteral("/Lista.xls"), QByteArray(3000, 'l'));
        writeFile(data + QStringLiteral("/Gol.txt"), {});
    }
    // This must stay the first member, since data and save are computed from it, and members are
    // initialised in the order of their declaration.
    ProgramFolder program;
    const QString data = program.env.dataFolder;
    const QString save = program.path(QStringLiteral("s.tgs"));
};

TEST_F(SaveCommandsTest, saveListRestore_roundTrip) {
    const Outcome saved = run(admin::saveCommand, {data, save});
    ASSERT_EQ(saved.code, 0) << saved.err;
    EXPECT_EQ(saved.out, save.toStdString() + ": 2 files\n");

    const Outcome listed = run(admin::listCommand, {save});
    ASSERT_EQ(listed.code, 0) << listed.err;
    // Sizes are right-aligned in ten columns, and the last line adds them up: 66 + 3000 = 3066.
    EXPECT_EQ(listed.out, "        66  Contract.DBF\n"
                          "      3000  Lista.xls\n"
                          "      3066  2 files\n");

    // Neither new nor new/Data exists yet, so the restore has to create the whole path.
    const QString out = program.path(QStringLiteral("new/Data"));
    const Outcome restored = run(admin::restoreCommand, {save, out});
    ASSERT_EQ(restored.code, 0) << restored.err;
    auto expected = folderContents(data);
    expected.remove(QStringLiteral("Contract.mdx"));
    expected.remove(QStringLiteral("Gol.txt"));
    // In a dBASE table header, byte 28 is the flag for a production index file. The index is not
    // saved, so the flag is cleared in the saved copy; otherwise the restored table would point to
    // a file that is not there.
    expected[QStringLiteral("Contract.DBF")][28] = 0;
    EXPECT_EQ(folderContents(out), expected);
}

TEST_F(SaveCommandsTest, restore_refusesAFolderThatHoldsAnything) {
    ASSERT_EQ(run(admin::saveCommand, {data, save}).code, 0);
    const Outcome refused = run(admin::restoreCommand, {save, data});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("must be an empty folder"), std::string::npos);
    EXPECT_EQ(readFile(data + QStringLiteral("/Contract.mdx")), "index");
}

// The save file announces two entries, and the second has a name that climbs out of the target
// folder. The first entry is good, yet it must not be written either, so the whole file has to be
// checked before the first write. Both a missing and an empty target are tried, and the missing
// one must not even be created.
TEST_F(SaveCommandsTest, badSaveFile_restoresNothingAndSaysWhere) {
    writeFile(save, int32(2) + entry("a.txt", "one") + entry("../b.txt", "two"));
    const QString missing = program.path(QStringLiteral("missing"));
    const QString empty = program.path(QStringLiteral("empty"));
    QDir().mkpath(empty);
    for (const QString& target : {missing, empty}) {
        const Outcome restored = run(admin::restoreCommand, {save, target});
        EXPECT_EQ(restored.code, 1);
        EXPECT_NE(restored.err.find("entry 2 of 2"), std::string::npos) << restored.err;
        EXPECT_TRUE(folderContents(target).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    const Outcome listed = run(admin::listCommand, {save});
    EXPECT_EQ(listed.code, 1);
    // Listing prints entries as it reads them, so the good first entry appears before the failure,
    // but the line with the total does not.
    EXPECT_EQ(listed.out, "         3  a.txt\n");
}

// The command saves as the program does: a batch left by a writer that died is undone first, and
// neither its journal nor a half-written table goes into the save file.
TEST_F(SaveCommandsTest, save_takesTablesAsCommittedStatesOnly) {
    const QString table = data + QStringLiteral("/Plati2.DBF");
    createGenerations(table);
    // Without a writer stopped in the middle of a batch there would be nothing to undo, and the
    // rest of the test would pass without showing anything.
    ASSERT_TRUE(killWriterInMidBatch(table, 1)) << "no writer was caught in the middle of a batch";
    const Outcome saved = run(admin::saveCommand, {data, save});
    ASSERT_EQ(saved.code, 0) << saved.err;
    // The three files are Contract.DBF, Lista.xls and Plati2.DBF; a journal taken into the save
    // would make it four.
    EXPECT_EQ(saved.out, save.toStdString() + ": 3 files\n");
    const QString out = program.path(QStringLiteral("new"));
    ASSERT_EQ(run(admin::restoreCommand, {save, out}).code, 0);
    EXPECT_EQ(folderContents(out).keys(),
              (QStringList{QStringLiteral("Contract.DBF"), QStringLiteral("Lista.xls"),
                           QStringLiteral("Plati2.DBF")}));
    EXPECT_TRUE(generationOf(out + QStringLiteral("/Plati2.DBF")).has_value());
}

// Exit code 2 stands for a wrong number of arguments. A command line that is well formed but names
// a missing data folder gives 1, and no save file is created.
TEST_F(SaveCommandsTest, wrongCommandLines_giveUsage) {
    EXPECT_EQ(run(admin::saveCommand, {data}).code, 2);
    EXPECT_EQ(run(admin::restoreCommand, {save}).code, 2);
    EXPECT_EQ(run(admin::listCommand, {}).code, 2);
    EXPECT_EQ(run(admin::saveCommand, {program.path(QStringLiteral("none")), save}).code, 1);
    EXPECT_FALSE(QFileInfo::exists(save));
}

} // namespace

TEST_F(SaveCommandsTest, save_twiceGivesTheSameBytes) {
    // Big enough for many compressed blocks in flight at once.
    QByteArray rows;
    // Each row is 12 bytes wide, so the loop ends after 262144 rows, exactly 3 MiB. The largest
    // product, 262143 * 7919 = 2075910417, still fits a 32-bit int; from about 271000 rows on it
    // would overflow, so a bigger file needs a wider type for i.
    for (int i = 0; rows.size() < 3 * 1024 * 1024; ++i)
        rows += QByteArray::number(i * 7919 % 100003).rightJustified(12, ' ');
    writeFile(data + QStringLiteral("/Registru.dat"), rows);
    const QString again = program.path(QStringLiteral("again.tgs"));
    const Outcome first = run(admin::saveCommand, {data, save});
    const Outcome second = run(admin::saveCommand, {data, again});
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(first.out, save.toStdString() + ": 3 files\n");
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of bytes, as EXPECT_EQ
    // would.
    EXPECT_TRUE(readFile(save) == readFile(again));
    const QString out = program.path(QStringLiteral("new/Data"));
    ASSERT_EQ(run(admin::restoreCommand, {again, out}).code, 0);
    EXPECT_TRUE(folderContents(out)[QStringLiteral("Registru.dat")] == rows);
}
