#pragma once
// A table whose committed states are easy to recognise, and writers of it in other processes:
// the fixture of the tests that save a data folder while another installation writes it.
// Committed state g holds FirstRows + g records; record i has ROW = i and GEN = g. A copy torn
// by a write in progress, or mixing two states, shows as no generation at all.

#include "dbf/table.h"
#include "testkit/childprocess.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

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

// The writer of the tests, as another process: writes generations `from` (the second argument),
// `from` + 1, ... of the table (the first) until it is killed or, when a third argument names a
// file, until that file appears; then with a pause of a millisecond between batches, as between
// the commits of any user (a writer committing back to back can keep a save waiting for its
// turn: the lock is polled, not queued).
inline int writeGenerations(const QStringList& arguments) {
    dbf::Table t(native(arguments.at(0)), dbf::OpenMode::ReadWrite);
    const int from = arguments.at(1).toInt();
    const QString stop = arguments.value(2);
    const auto end = std::chrono::steady_clock::now() + testkit::child::KillPatience;
    for (int g = from; g < from + 100000 && std::chrono::steady_clock::now() < end; ++g) {
        if (!stop.isEmpty() && QFileInfo::exists(stop))
            break;
        writeGeneration(t, g);
        if (!stop.isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// Defines the writer's role; once in each test program that uses the writer.
#define TERRAGEST_GENERATION_WRITER_CHILD()                                                        \
    TESTKIT_CHILD_ROLE(writeGenerations) {                                                         \
        return safetytest::writeGenerations(arguments);                                            \
    }

// Starts writers of generations `from`, `from` + 1, ... and kills one as soon as its batch
// journal holds something, so that a batch a writer died in (most often with records already
// rewritten) is left behind. False when no attempt caught a writer inside a batch.
inline bool killWriterInMidBatch(const QString& table, int from) {
    const QString journal = table + QStringLiteral(".jnl");
    for (int attempt = 0; attempt < 50; ++attempt) {
        testkit::ChildProcess writer("writeGenerations", {table, QString::number(from)});
        while (QFileInfo(journal).size() == 0 && writer.running())
            std::this_thread::yield();
        writer.kill();
        if (QFileInfo(journal).size() > 0)
            return true;
    }
    return false;
}

} // namespace safetytest
