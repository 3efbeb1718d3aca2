#pragma once
// A table whose committed states are easy to recognise, and writers of it in other processes:
// the fixture of the tests that save a data folder while another installation writes it.
// Committed state g holds FirstRows + g records; record i has ROW = i and GEN = g. A copy torn
// by a write in progress, or mixing two states, shows as no generation at all.

#include "dbf/table.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace safetytest {

inline constexpr int FirstRows = 300;

inline std::string native(const QString& path) {
#ifdef _WIN32
    return path.toStdString(); // the engine's Windows file layer reads UTF-8
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// Generation 0.
inline void createGenerations(const QString& path) {
    dbf::Table::create(native(path), {{"GEN", dbf::FieldType::Numeric, 8, 0},
                                      {"ROW", dbf::FieldType::Numeric, 8, 0},
                                      {"FILL", dbf::FieldType::Character, 60, 0}});
    dbf::Table table(native(path), dbf::OpenMode::ReadWrite);
    std::vector<dbf::Change> rows;
    for (int i = 0; i < FirstRows; ++i)
        rows.push_back({dbf::Change::Kind::Append,
                        0,
                        {std::int64_t{0}, std::int64_t{i}, std::string(60, 'f')}});
    table.apply(rows);
}

// Generation g from g - 1, as one batch: every record gets GEN = g, and one record is appended.
inline void writeGeneration(dbf::Table& table, int g) {
    const auto count = static_cast<int>(table.recordCount());
    std::vector<dbf::Change> batch;
    for (int i = 0; i < count; ++i)
        batch.push_back({dbf::Change::Kind::Update,
                         static_cast<std::uint32_t>(i),
                         {std::int64_t{g}, std::int64_t{i}, std::string(60, 'u')}});
    batch.push_back({dbf::Change::Kind::Append,
                     0,
                     {std::int64_t{g}, std::int64_t{count}, std::string(60, 'a')}});
    table.apply(batch);
}

// The generation a table holds, as this engine reads it; nullopt when it holds none.
inline std::optional<int> generationOf(const QString& path) {
    dbf::Table table(native(path));
    const auto count = static_cast<int>(table.recordCount());
    if (count < FirstRows)
        return std::nullopt;
    const int g = count - FirstRows;
    for (int i = 0; i < count; ++i) {
        const dbf::Record r = table.read(static_cast<std::uint32_t>(i));
        if (r.deleted || r.values[0] != dbf::Value{std::int64_t{g}} ||
            r.values[1] != dbf::Value{std::int64_t{i}})
            return std::nullopt;
    }
    return g;
}

// Runs `body` in a child process; it exits 0 when body returns, 1 when it throws.
inline pid_t spawn(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            body();
        } catch (...) {
            code = 1;
        }
        _exit(code);
    }
    return pid;
}

inline int exitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#ifdef _WIN32
// Windows has no fork(): the writer is this test program started again with the test case
// TERRAGEST_GENERATION_WRITER_CHILD() defines as its only case, told its table and first
// generation through the environment, and ended by TerminateProcess (QProcess::kill).
inline void writeGenerationsAsChild() {
    const QString table = qEnvironmentVariable("TERRAGEST_WRITER_TABLE");
    if (table.isEmpty())
        GTEST_SKIP() << "the writer killWriterInMidBatch starts, and only that";
    const int from = qEnvironmentVariableIntValue("TERRAGEST_WRITER_FROM");
    dbf::Table t(native(table), dbf::OpenMode::ReadWrite);
    for (int g = from; g < from + 100000; ++g)
        writeGeneration(t, g);
}
#define TERRAGEST_GENERATION_WRITER_CHILD()                                                        \
    TEST(GenerationWriter, DISABLED_writesUntilKilled) {                                           \
        safetytest::writeGenerationsAsChild();                                                     \
    }

inline bool killWriterInMidBatch(const QString& table, int from) {
    const QString journal = table + QStringLiteral(".jnl");
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TERRAGEST_WRITER_TABLE"), table);
    environment.insert(QStringLiteral("TERRAGEST_WRITER_FROM"), QString::number(from));
    for (int attempt = 0; attempt < 50; ++attempt) {
        QProcess writer;
        writer.setProcessEnvironment(environment);
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.setStandardOutputFile(QProcess::nullDevice());
        writer.start(QString::fromWCharArray(self, int(n)),
                     {QStringLiteral("--gtest_filter=GenerationWriter.DISABLED_writesUntilKilled"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        if (!writer.waitForStarted(30000))
            return false;
        while (QFileInfo(journal).size() == 0 && writer.state() == QProcess::Running)
            std::this_thread::yield();
        writer.kill();
        writer.waitForFinished(30000);
        if (QFileInfo(journal).size() > 0)
            return true;
    }
    return false;
}
#else
// Starts writers of generations `from`, `from` + 1, ... and kills one as soon as its batch
// journal holds something, so that a batch a writer died in (most often with records already
// rewritten) is left behind. False when no attempt caught a writer inside a batch.
inline bool killWriterInMidBatch(const QString& table, int from) {
    const QString journal = table + QStringLiteral(".jnl");
    for (int attempt = 0; attempt < 50; ++attempt) {
        const pid_t writer = spawn([&] {
            dbf::Table t(native(table), dbf::OpenMode::ReadWrite);
            for (int g = from; g < from + 100000; ++g)
                writeGeneration(t, g);
        });
        for (int poll = 0; poll < 1000000 && QFileInfo(journal).size() == 0; ++poll)
            std::this_thread::yield();
        kill(writer, SIGKILL);
        exitCode(writer);
        if (QFileInfo(journal).size() > 0)
            return true;
    }
    return false;
}
#endif

} // namespace safetytest
