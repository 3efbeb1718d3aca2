/*
 * Gives the tests their files and their shell. Paths come from fixture and TempDir; run hands a
 * command line to the shell and returns its output and exit status, so arguments that are not
 * plain words must pass through quote first.
 */
#include "support.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/wait.h>

namespace xlstest {

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(TEST_SOURCE_DIR) / "fixtures" / name;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        m_path = base / ("xls-test-" + std::to_string(rd()));
        // False means the name is taken, so another number is tried; other failures throw and end
        // the loop.
        if (std::filesystem::create_directory(m_path))
            break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

CommandResult run(const std::string& command) {
    CommandResult result;
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return result;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        result.output.append(buf.data(), n);
    int status = ::pclose(p);
    // A command killed by a signal gives -1, the same as one that could not be started.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // Close the quotes, add an escaped quote, reopen them: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

bool haveXlrd() {
    static const bool have = run("/usr/bin/python3 -c 'import xlrd'").status == 0;
    return have;
}

std::string modelName(const testing::TestParamInfo<const char*>& info) {
    std::string n = info.param;
    return n == "model.xls" ? "writtenByXlwt" : n == "model_lo.xls" ? "savedByLibreOffice" : "xlsx";
}

} // namespace xlstest
