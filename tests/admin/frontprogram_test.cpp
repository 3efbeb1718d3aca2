// terragest-admin runs `sql` itself with the table layer alone and hands every other command to
// terragest-admin-commands. A script must not see the difference: the same bytes, exit codes and
// messages from both programs, the other commands reached from a build tree and from an installed
// layout, and a clear message when the companion is missing.
#include "datagen/generator.h"
#include "testkit/programfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Finished {
    int code = -1;
    QByteArray out, err;
};

Finished start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

const QString front = QStringLiteral(ADMIN_FRONT);
const QString commands = QStringLiteral(ADMIN_COMMANDS);

// A copy of a built program at `path` (a copy, not a link: the front program finds its companion
// from its own file).
// The file name of a program: ".exe" on Windows.
QString programName(const QString& name) {
#ifdef _WIN32
    return name + u".exe"_s;
#else
    return name;
#endif
}

bool copyProgram(const QString& from, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    return QFile::copy(from, path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class AdminFront : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new testkit::ProgramFolder;
        datagen::generate(data(), {40, 2, 7});
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }
    static QString data() { return s_folder->env.dataFolder; }
    static testkit::ProgramFolder* s_folder;
};

testkit::ProgramFolder* AdminFront::s_folder = nullptr;

TEST_F(AdminFront, queriesPrintTheSameBytesAsTheFullProgram) {
    struct Case {
        const char* what;
        QStringList arguments; // after "sql"; a leading "@" is replaced by the data folder
        int code;
    };
    const Case cases[] = {
        {"whole table", {u"@"_s, u"SELECT * FROM Contract ORDER BY IDCON"_s}, 0},
        {"no rows: header only", {u"@"_s, u"SELECT IDCON, NUME1 FROM Contract WHERE 0"_s}, 0},
        {"bound values, quoting, non-ASCII",
         {u"@"_s, u"SELECT ? AS A, ? AS B, ? AS C, ? + 1 AS D"_s, u"Ștefan, \"Ion\"\nJr"_s,
          u"1.50"_s, u"2024-03-01"_s, u"41"_s},
         0},
        {"change count", {u"@"_s, u"UPDATE Contract SET NUME1 = NUME1 WHERE IDCON <= 3"_s}, 0},
        {"failed statement", {u"@"_s, u"SELECT NOSUCH FROM Contract"_s}, 1},
        {"missing folder", {u"/nonexistent/ţară"_s, u"SELECT 1"_s}, 1},
        {"wrong command line", {u"@"_s}, 2},
    };
    // The C locale too: the front program sets none, the full one sets the environment's.
    QProcessEnvironment cLocale = QProcessEnvironment::systemEnvironment();
    cLocale.insert(u"LC_ALL"_s, u"C"_s);
    for (const auto& env : {QProcessEnvironment::systemEnvironment(), cLocale}) {
        for (const Case& c : cases) {
            QStringList arguments{u"sql"_s};
            for (const QString& a : c.arguments)
                arguments.append(a == u"@"_s ? data() : a);
            const Finished ours = start(front, arguments, env);
            const Finished full = start(commands, arguments, env);
            EXPECT_EQ(ours.code, c.code) << c.what << ": " << ours.err.toStdString();
            EXPECT_EQ(full.code, c.code) << c.what << ": " << full.err.toStdString();
            EXPECT_EQ(ours.out, full.out) << c.what;
            EXPECT_EQ(ours.err, full.err) << c.what;
            if (c.code == 0)
                EXPECT_FALSE(ours.out.isEmpty()) << c.what;
            else
                EXPECT_FALSE(ours.err.isEmpty()) << c.what;
        }
    }
    // The bound text arrives whole, in UTF-8 (checked once here, the cases above only compare).
    const Finished bound = start(front, {u"sql"_s, data(), u"SELECT ? AS A"_s, u"Ţară, \"Ion\""_s});
    EXPECT_EQ(bound.out, QByteArray("A\r\n\"Ţară, \"\"Ion\"\"\"\r\n"));
}

// Every other command goes through the companion with its output and exit code untouched, whether
// the programs sit side by side (a build tree) or as the package installs them.
TEST_F(AdminFront, otherCommandsReachTheCompanionInBothLayouts) {
    QTemporaryDir root;
    const QString installedFront = root.filePath(u"usr/bin/"_s + programName(u"terragest-admin"_s));
    ASSERT_TRUE(copyProgram(front, installedFront));
    // The companion may be a link: it is found by its path, and finds nothing from its own file.
    const QString installedCommands =
        root.filePath(u"usr/"_s + QStringLiteral(COMPANION_FOLDER) + u"/"_s +
                      programName(u"terragest-admin-commands"_s));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(installedCommands).path()));
#ifdef _WIN32
    ASSERT_TRUE(copyProgram(commands, installedCommands)); // a Windows shortcut is no program
#else
    ASSERT_TRUE(QFile::link(commands, installedCommands));
#endif
    for (const QString& program : {front, installedFront}) {
        const Finished words = start(program, {u"words"_s, u"1234.5"_s});
        EXPECT_EQ(words.code, 0) << words.err.toStdString();
        EXPECT_EQ(words.out, "unamiidouasutetreizecisipatru lei si cincizeci bani\n");
        EXPECT_EQ(start(program, {u"check"_s, u"cnp"_s, u"1800231123450"_s}).code, 1);
        // No command: the usage of every command, the query's included.
        const Finished usage = start(program, {});
        EXPECT_EQ(usage.code, 2);
        EXPECT_TRUE(usage.err.contains("usage: terragest-admin COMMAND")) << usage.err.data();
        EXPECT_TRUE(usage.err.contains("sql FOLDER STATEMENT")) << usage.err.data();
    }
}

TEST_F(AdminFront, aMissingCompanionIsNamedAndTheQueryStillRuns) {
    QTemporaryDir root;
    const QString alone = root.filePath(u"bin/"_s + programName(u"terragest-admin"_s));
    ASSERT_TRUE(copyProgram(front, alone));
    const Finished words = start(alone, {u"words"_s, u"12"_s});
    EXPECT_EQ(words.code, 1);
    EXPECT_TRUE(words.out.isEmpty());
    EXPECT_TRUE(words.err.contains("terragest-admin-commands is missing")) << words.err.data();
    const Finished query =
        start(alone, {u"sql"_s, data(), u"SELECT COUNT(*) AS N FROM Contract"_s});
    EXPECT_EQ(query.code, 0) << query.err.toStdString();
    EXPECT_EQ(query.out, "N\r\n40\r\n");
}

// What makes the query start fast: the front program loads none of the libraries of the other
// commands (the dynamic loader lists what it would load, without running the program). Linux's
// loader only: the Windows programs carry those libraries inside (static linking).
#ifndef _WIN32
TEST(AdminFrontLink, loadsOnlyWhatTheQueryNeeds) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LD_TRACE_LOADED_OBJECTS"_s, u"1"_s);
    const Finished ours = start(front, {}, env);
    const Finished full = start(commands, {}, env);
    ASSERT_EQ(ours.code, 0);
    ASSERT_TRUE(ours.out.contains("libQt6Core")) << ours.out.data();
    ASSERT_TRUE(ours.out.contains("libsqlite3")) << ours.out.data();
    for (const char* heavy : {"libQt6Network", "libzip", "libsodium", "libpugixml"}) {
        EXPECT_FALSE(ours.out.contains(heavy)) << heavy;
        EXPECT_TRUE(full.out.contains(heavy)) << heavy << " (the full program no longer needs it)";
    }
}
#endif

} // namespace
