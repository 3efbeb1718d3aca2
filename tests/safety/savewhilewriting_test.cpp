// Saves taken while another process writes the tables: each table of a save file is one committed
// state, and this engine, python3-dbf and python3-dbfread all read it as that state; an undo
// journal never goes into a save file; a batch left by a writer that died is undone before the
// copy; a table that stays locked fails the save with the program's message.
#include "dbf/locks.h"
#include "dbf/table.h"
#include "generations.h"
#include "safety/automaticsave.h"
#include "safety/backup.h"
#include "safety/savefile.h"
#include "safetyfixture.h"

#include <QProcess>

#include <iostream>
#include <optional>
#include <set>
#include <thread>

using namespace safetytest;

namespace {

const QString TableName = QStringLiteral("Contract.DBF");

// The generation python3-dbf and python3-dbfread each see in every table (-1: none, a torn or
// mixed picture), read before this engine opens the tables (an open would undo a journal that
// came with them). nullopt when /usr/bin/python3 lacks the modules, and in the Windows build:
// the oracles are Linux programs and read Linux paths.
std::optional<QMap<QString, QMap<QString, int>>> oracleGenerations(const QStringList& tables) {
#ifdef _WIN32
    Q_UNUSED(tables);
    return std::nullopt;
#endif
    const auto run = [](const QStringList& arguments) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral(TEST_SOURCE_DIR "/committed_state.py")} +
                         arguments);
        python.waitForFinished(120000);
        EXPECT_EQ(python.exitStatus(), QProcess::NormalExit);
        return std::pair{python.exitCode(), QString::fromUtf8(python.readAllStandardOutput() +
                                                              python.readAllStandardError())};
    };
    if (run({QStringLiteral("--check")}).first != 0)
        return std::nullopt;
    const auto [code, output] = run(tables);
    EXPECT_EQ(code, 0) << output.toStdString();
    QMap<QString, QMap<QString, int>> seen;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(u'\t');
        if (cells.size() != 5) {
            ADD_FAILURE() << line.toStdString();
            continue;
        }
        const int g = cells[2].toInt() - FirstRows;
        const bool committed = cells[3] == QString::number(g) && cells[4] == QStringLiteral("yes");
        seen[cells[1]][cells[0]] = committed ? g : -1;
    }
    return seen;
}

class SaveWhileWritingTest : public ::testing::Test {
protected:
    SaveWhileWritingTest() { createGenerations(program.data(TableName)); }

    // Unpacks save `n` into a folder of its own; the entry names and the restored table's path.
    std::pair<QStringList, QString> restore(const QString& save, int n) {
        const QString folder = program.path(QStringLiteral("restored%1").arg(n));
        QDir().mkpath(folder);
        const auto result = safety::UnpackSaveFile(save, folder);
        EXPECT_FALSE(result.failed) << result.problem.toStdString();
        return {entryNames(result), folder + QLatin1Char('/') + TableName};
    }

    // Each table holds one committed state, the same for this engine and both oracles.
    static void expectOneCommittedState(const QStringList& tables) {
        const auto oracles = oracleGenerations(tables);
        for (const QString& table : tables) {
            const std::optional<int> g = generationOf(table);
            ASSERT_TRUE(g.has_value()) << table.toStdString() << " holds no committed state";
            if (oracles) {
                EXPECT_EQ(oracles->value(table),
                          (QMap<QString, int>{{QStringLiteral("dbf"), *g},
                                              {QStringLiteral("dbfread"), *g}}))
                    << table.toStdString();
            }
        }
        if (!oracles)
            std::cerr << "python3-dbf and python3-dbfread are not at hand: the tables were not "
                         "read by them\n";
    }

    std::string lastMessage() const {
        return ui.messages.isEmpty() ? std::string() : ui.messages.last().text.toStdString();
    }

    ProgramFolder program{SaveLayout};
    platform::ScriptedInteraction ui;
    safety::Backup backup{program.env, ui};
};

TEST_F(SaveWhileWritingTest, savesUnderAWritingProcess_eachHoldOneCommittedState) {
    const QString stop = program.path(QStringLiteral("stop"));
    testkit::ChildProcess writer("writeGenerations",
                                 {program.data(TableName), QStringLiteral("1"), stop});
    QStringList tables;
    for (int n = 0; n < 30; ++n) {
        const QString save = program.path(QStringLiteral("s%1.tgs").arg(n));
        ASSERT_TRUE(backup.SaveDataToFile(save)) << lastMessage();
        const auto [names, table] = restore(save, n);
        EXPECT_EQ(names, QStringList{TableName}) << "save " << n;
        tables << table;
    }
    writeFile(stop, "stop");
    EXPECT_EQ(writer.wait(), 0);
    expectOneCommittedState(tables);
    // The writer really wrote between the saves.
    std::set<int> seen;
    for (const QString& table : tables)
        seen.insert(generationOf(table).value_or(-1));
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(SaveWhileWritingTest, batchOfAWriterThatDied_isUndoneBeforeTheCopy) {
    {
        dbf::Table table(native(program.data(TableName)), dbf::OpenMode::ReadWrite);
        for (int g = 1; g <= 3; ++g)
            writeGeneration(table, g);
    }
    ASSERT_TRUE(killWriterInMidBatch(program.data(TableName), 4))
        << "no writer was caught in the middle of a batch";

    const QString save = program.path(QStringLiteral("s.tgs"));
    ASSERT_TRUE(backup.SaveDataToFile(save)) << lastMessage();
    const auto [names, table] = restore(save, 0);
    EXPECT_EQ(names, QStringList{TableName});
    EXPECT_FALSE(QFileInfo::exists(program.data(TableName) + QStringLiteral(".jnl")))
        << "the interrupted batch was not undone";
    expectOneCommittedState({table});
}

// Each lock a writer holds while it changes the table keeps the save waiting; a reader's does not.
TEST_F(SaveWhileWritingTest, tableHeldPastThePatience_failsTheSaveWithTheProgramsMessage) {
    using dbf::LockKind;
    namespace locks = dbf::locks;
    struct Case {
        const char* holder;
        std::uint64_t offset;
        std::uint64_t length;
        LockKind kind;
        bool blocks;
    } const cases[] = {
        {"a batch", locks::kTableStart, locks::kTableLength, LockKind::Exclusive, true},
        {"an update of record 7", locks::record(6), 1, LockKind::Exclusive, true},
        {"an append", locks::kHeader, 1, LockKind::Exclusive, true},
        {"a restructure", locks::kUse, 1, LockKind::Exclusive, true},
        {"a reader", locks::recordsStart(0, FirstRows), FirstRows, LockKind::Shared, false},
    };
    backup.setLockPatience(std::chrono::milliseconds(20));
    const QString save = program.path(QStringLiteral("s.tgs"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        ui.messages.clear();
        dbf::File held(native(program.data(TableName)), dbf::File::Access::ReadWrite);
        ASSERT_TRUE(held.lock(c.offset, c.length, c.kind, false));
        EXPECT_EQ(backup.SaveDataToFile(save), !c.blocks);
        EXPECT_EQ(QFileInfo::exists(save), !c.blocks);
        if (c.blocks) {
            ASSERT_EQ(ui.messages.size(), 1);
            EXPECT_EQ(ui.messages[0].heading, QStringLiteral("Salvare"));
            EXPECT_EQ(ui.messages[0].text, QStringLiteral("Nu pot scrie pe harddisk!!"));
        }
        EXPECT_TRUE(QDir(program.env.tempFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
            << "a staging folder was left behind";
    }

    safety::AutomaticSave automatic(program.env, ui);
    automatic.setLockPatience(std::chrono::milliseconds(20));
    dbf::File held(native(program.data(TableName)), dbf::File::Access::ReadWrite);
    ASSERT_TRUE(held.lock(locks::kTableStart, locks::kTableLength, LockKind::Exclusive, false));
    ui.messages.clear();
    EXPECT_FALSE(automatic.run(program.path(QStringLiteral("Salvari"))).saved);
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("\nEroare la salvare!"));
}

} // namespace
