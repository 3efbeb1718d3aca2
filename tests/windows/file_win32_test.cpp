// The table engine's Windows file layer between processes: two writers appending at once lose no
// row, an exclusive open fails while another process has the table open, and a writer killed
// while it holds the table (in the middle of a batch or not) leaves it whole and usable. The
// test program starts copies of itself ("--child MODE TABLE FOLDER") as the other processes.
#include "dbf/table.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::wstring self() {
    wchar_t buffer[MAX_PATH];
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return buffer;
}

std::wstring wide(const std::string& s) {
    return std::wstring(s.begin(), s.end()); // the test paths are ASCII
}

struct Child {
    PROCESS_INFORMATION pi{};
    explicit Child(const std::string& mode, const fs::path& table) {
        std::wstring line =
            L"\"" + self() + L"\" --child " + wide(mode) + L" \"" + table.wstring() + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi)) {
            ADD_FAILURE() << "cannot start the child process";
        }
    }
    ~Child() {
        if (pi.hProcess) {
            TerminateProcess(pi.hProcess, 99);
            WaitForSingleObject(pi.hProcess, INFINITE);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
    DWORD wait() {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
    void kill() {
        TerminateProcess(pi.hProcess, 137);
        WaitForSingleObject(pi.hProcess, INFINITE);
    }
};

// Waits for a marker file a child writes, polling; false after `patience`.
bool waitFor(const fs::path& marker, std::chrono::milliseconds patience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!fs::exists(marker)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void touch(const fs::path& file) {
    std::ofstream(file) << "1";
}

const std::vector<dbf::FieldDescriptor> layout = {
    {"WHO", dbf::FieldType::Character, 8, 0},
    {"N", dbf::FieldType::Numeric, 10, 0},
};

class Win32FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("dbf-win32-" + std::to_string(GetCurrentProcessId()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        table = folder / "T.DBF";
        dbf::Table::create(table.string(), layout);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::map<std::string, std::vector<std::int64_t>> rowsByWriter() {
        dbf::Table t(table.string());
        std::map<std::string, std::vector<std::int64_t>> out;
        for (std::uint32_t i = 0; i < t.recordCount(); ++i) {
            const dbf::Record r = t.read(i);
            out[std::get<std::string>(r.values[0])].push_back(std::get<std::int64_t>(r.values[1]));
        }
        return out;
    }
    fs::path folder, table;
};

constexpr int RowsPerWriter = 150;

TEST_F(Win32FileTest, twoWritersAppendingAtOnce_loseNoRow) {
    Child a("append-a", table), b("append-b", table);
    EXPECT_EQ(a.wait(), 0u);
    EXPECT_EQ(b.wait(), 0u);
    const auto rows = rowsByWriter();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [who, ns] : rows) {
        ASSERT_EQ(ns.size(), std::size_t(RowsPerWriter)) << who;
        for (int i = 0; i < RowsPerWriter; ++i)
            EXPECT_EQ(ns[std::size_t(i)], i) << who; // each writer's rows in its own order
    }
}

TEST_F(Win32FileTest, exclusiveOpen_failsWhileAnotherProcessHasTheTableOpen) {
    Child reader("hold", table);
    ASSERT_TRUE(waitFor(folder / "ready", std::chrono::seconds(30)));
    EXPECT_THROW(dbf::Table(table.string(), dbf::OpenMode::Exclusive), dbf::DbError);
    touch(folder / "done");
    EXPECT_EQ(reader.wait(), 0u);
    EXPECT_NO_THROW(dbf::Table(table.string(), dbf::OpenMode::Exclusive));
}

TEST_F(Win32FileTest, writerKilledWhileHoldingTheTable_leavesItWholeAndUsable) {
    {
        Child writer("append-then-hold", table);
        ASSERT_TRUE(waitFor(folder / "ready", std::chrono::seconds(30)));
        writer.kill(); // its handle and locks go with the process
    }
    EXPECT_EQ(rowsByWriter()["held"].size(), 50u);
    dbf::Table t(table.string(), dbf::OpenMode::Exclusive);
    t.setDeleted(0, true);
    t.pack();
    EXPECT_EQ(t.recordCount(), 49u);
}

TEST_F(Win32FileTest, writerKilledInABatch_leavesAllOrNothing) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        fs::remove(folder / "ready");
        Child writer("batch", table);
        ASSERT_TRUE(waitFor(folder / "ready", std::chrono::seconds(30)));
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 3));
        writer.kill();
    }
    // Every batch is 2000 rows: after the next opener finished or undid the one cut short, the
    // table holds whole batches only, and a writer can go on.
    dbf::Table t(table.string(), dbf::OpenMode::ReadWrite);
    EXPECT_EQ(t.recordCount() % 2000, 0u) << t.recordCount();
    t.append({std::string("after"), std::int64_t(1)});
    EXPECT_EQ(rowsByWriter()["after"].size(), 1u);
}

// The other processes.
int child(const std::string& mode, const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    try {
        if (mode == "append-a" || mode == "append-b") {
            dbf::Table t(path, dbf::OpenMode::ReadWrite);
            for (int i = 0; i < RowsPerWriter; ++i)
                t.append({mode.substr(7), std::int64_t(i)});
            return 0;
        }
        if (mode == "hold") {
            dbf::Table t(path, dbf::OpenMode::Read);
            touch(folder / "ready");
            return waitFor(folder / "done", std::chrono::seconds(60)) ? 0 : 1;
        }
        if (mode == "append-then-hold") {
            dbf::Table t(path, dbf::OpenMode::ReadWrite);
            for (int i = 0; i < 50; ++i)
                t.append({std::string("held"), std::int64_t(i)});
            touch(folder / "ready");
            Sleep(60000); // killed before this ends
            return 0;
        }
        if (mode == "batch") {
            dbf::Table t(path, dbf::OpenMode::ReadWrite);
            std::vector<dbf::Change> batch(2000);
            for (std::size_t i = 0; i < batch.size(); ++i)
                batch[i].values = {std::string("batch"), std::int64_t(i)};
            touch(folder / "ready");
            for (;;)
                t.apply(batch); // killed in one of these
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child %s: %s\n", mode.c_str(), e.what());
        return 1;
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child")
        return child(argv[2], argv[3]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
