#pragma once
// Helpers of the xls tests: fixture paths, a temporary folder per test, running the oracles.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace xlstest {

std::filesystem::path fixture(const std::string& name);
std::string readFile(const std::filesystem::path& path);

// A fresh folder removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

struct CommandResult {
    int status = -1;
    std::string output; // stdout and stderr
};
CommandResult run(const std::string& command);
std::string quote(const std::string& text);

// Whether /usr/bin/python3 has xlrd (the oracle); tests skip without it.
bool haveXlrd();

// Readable names of the model fixtures for parameterized tests.
std::string modelName(const testing::TestParamInfo<const char*>& info);

} // namespace xlstest
