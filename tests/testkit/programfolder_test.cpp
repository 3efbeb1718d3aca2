// The kit's program folders: each layout puts the folders where a test expects them and makes
// them, the tables on request, and a child process handed the program folder finds the same
// folders as its parent.
#include "testkit/programfolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each case builds a real folder on disk, compares its paths with strings put together from the
// temporary folder's path, then works the same paths out again as a child process would.
TEST(ProgramFolder, eachLayoutPutsTheFoldersWhereTheTestExpectsThem) {
    struct Case {
        const char* name;
        testkit::Layout layout;
        // Both are suffixes appended to the root, so an empty one means the root itself; temp
        // repeats the subfolder, as in /Terragest/Temp.
        QString program, temp; // inside the temporary folder; temp relative to it too
        bool tables;
    };
    const Case cases[] = {
        {"default", testkit::Layout(), u""_s, u"/Temp"_s, false},
        {"subfolder", testkit::Layout().in(u"Terragest"_s), u"/Terragest"_s, u"/Terragest/Temp"_s,
         false},
        {"tables", testkit::Layout().withTables(), u""_s, u"/Temp"_s, true},
        {"temp in the program folder", testkit::Layout().tempInProgramFolder(), u""_s, u""_s,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testkit::ProgramFolder folder(c.layout);
        // A failure here ends the whole test, not just this case, since every later check builds
        // on this path.
        ASSERT_TRUE(folder.dir.isValid());
        const store::Environment& env = folder.env;
        const QString root = folder.dir.path();
        EXPECT_EQ(env.programFolder, root + c.program);
        EXPECT_EQ(env.dataFolder, root + c.program + u"/Data"_s);
        EXPECT_EQ(env.localDataFolder, env.dataFolder);
        EXPECT_FALSE(env.networkMode());
        EXPECT_EQ(env.tempFolder, root + c.temp);
        EXPECT_EQ(env.windowsFolder, root + c.program + u"/Win"_s);
        for (const QString& f : {env.dataFolder, env.tempFolder, env.windowsFolder})
            EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
        EXPECT_EQ(folder.program(u"Rap0.xls"_s), env.programFolder + u"/Rap0.xls"_s);
        EXPECT_EQ(folder.data(u"Terragest.set"_s), env.dataFolder + u"/Terragest.set"_s);
        EXPECT_EQ(folder.path(u"copie.tgs"_s), root + u"/copie.tgs"_s);
        // Two tables stand for the set: present when the layout asked for tables, absent from a
        // data folder that was only created.
        EXPECT_EQ(QFileInfo::exists(folder.data(u"Contract.DBF"_s)), c.tables);
        EXPECT_EQ(QFileInfo::exists(folder.data(u"LOG.DBF"_s)), c.tables);
        // Holds with tables too, because only files directly in the program folder are listed, not
        // those under Data.
        EXPECT_TRUE(folder.looseFiles().isEmpty());

        // The program folder passed in already ends in the subfolder, and environmentIn does not
        // append it again: /Terragest stays /Terragest. From the layout it reads only flatTemp and
        // logUser.
        const store::Environment child = testkit::environmentIn(env.programFolder, c.layout);
        EXPECT_EQ(child.programFolder, env.programFolder);
        EXPECT_EQ(child.dataFolder, env.dataFolder);
        EXPECT_EQ(child.localDataFolder, env.localDataFolder);
        EXPECT_EQ(child.tempFolder, env.tempFolder);
        EXPECT_EQ(child.windowsFolder, env.windowsFolder);
    }
}

TEST(ProgramFolder, logUserIsTheOneAskedFor) {
    // The unnamed folder lives until the end of this statement, long enough for the comparison.
    EXPECT_EQ(testkit::ProgramFolder().env.logUser, QString());
    const testkit::ProgramFolder folder(testkit::Layout().forUser(u"PC-PRIMARIE - ion"_s));
    EXPECT_EQ(folder.env.logUser, u"PC-PRIMARIE - ion"_s);
}

} // namespace
