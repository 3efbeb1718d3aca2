#pragma once
// Helpers of the table engine's tests: a temporary folder, whole-file reads and writes, a
// builder of table files as other programs write them (raw bytes, every header field chosen),
// and the python3 oracles. Other installations are other processes (testkit/childprocess.h).

#include "dbf/table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace dbftest {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "dbf-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void put16(std::string& b, std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

inline void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

struct RawField {
    std::string name;
    char type;
    int length;
    int decimals = 0;
};

// A table file as some other program might write it.
struct RawTable {
    unsigned char version = 0x03;
    unsigned char languageDriver = 0xC8;
    std::vector<RawField> fields;
    std::vector<std::string> records; // each without the flag unless withFlags
    bool withFlags = false;           // records already start with ' ' or '*'
    int extraHeaderBytes = 0;         // bytes after the 0x0D (FoxPro writes 263)
    bool terminator = true;
    int extraRecordBytes = 0; // record length larger than the fields
    bool endMarker = true;
    std::int64_t headerCount = -1; // -1: the number of records

    std::string bytes() const {
        const std::size_t hl = 32 + 32 * fields.size() + (terminator ? 1 : 0) +
                               static_cast<std::size_t>(extraHeaderBytes);
        std::size_t rl = 1 + static_cast<std::size_t>(extraRecordBytes);
        for (const RawField& f : fields) {
            rl += static_cast<std::size_t>(f.length);
        }
        std::string b(hl, '\0');
        b[0] = static_cast<char>(version);
        b[1] = 124;
        b[2] = 5;
        b[3] = 17;
        put32(b, 4, static_cast<std::uint32_t>(headerCount < 0 ? records.size() : headerCount));
        put16(b, 8, static_cast<unsigned>(hl));
        put16(b, 10, static_cast<unsigned>(rl));
        b[29] = static_cast<char>(languageDriver);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const RawField& f = fields[i];
            const std::size_t at = 32 + 32 * i;
            b.replace(at, f.name.size(), f.name);
            b[at + 11] = f.type;
            b[at + 16] = static_cast<char>(f.length);
            b[at + 17] = static_cast<char>(f.decimals);
        }
        if (terminator) {
            b[32 + 32 * fields.size()] = 0x0D;
        }
        for (const std::string& r : records) {
            std::string rec = withFlags ? r : " " + r;
            rec.resize(rl, ' ');
            b += rec;
        }
        if (endMarker) {
            b.push_back(0x1A);
        }
        return b;
    }
};

// Every record of a table, read through readRaw + decode as a scan does.
inline std::vector<dbf::Record> scan(dbf::Table& t) {
    std::vector<dbf::Record> out;
    std::vector<char> buf;
    const std::uint32_t n = t.recordCount();
    for (std::uint32_t first = 0; first < n;) {
        const std::uint32_t got = t.readRaw(first, 7, buf);
        if (got == 0) {
            break;
        }
        for (std::uint32_t i = 0; i < got; ++i) {
            const char* raw = buf.data() + static_cast<std::size_t>(i) * t.recordLength();
            dbf::Record r;
            r.deleted = dbf::Table::isDeleted(raw);
            for (std::size_t f = 0; f < t.fields().size(); ++f) {
                r.values.push_back(t.decode(raw, static_cast<int>(f), first + i));
            }
            out.push_back(std::move(r));
        }
        first += got;
    }
    return out;
}

inline dbf::FieldDescriptor C(const char* name, int n) {
    return {name, dbf::FieldType::Character, n, 0};
}
inline dbf::FieldDescriptor N(const char* name, int w, int d) {
    return {name, dbf::FieldType::Numeric, w, d};
}
inline dbf::FieldDescriptor D(const char* name) {
    return {name, dbf::FieldType::Date, 8, 0};
}

inline dbf::Value text(const char* s) {
    return std::string(s);
}
inline dbf::Value num(std::int64_t v) {
    return v;
}

// A table written by this engine: ID N(6,0) and NAME C(10), three records (1 "n1" to 3 "n3"), so
// its change counter stands at 3; bytes 20-27 hold "RESERVED", as another program might keep
// there.
inline std::string countedTable(const TempDir& dir, const std::string& name) {
    const std::string path = dir.file(name);
    dbf::Table::create(path, {N("ID", 6, 0), C("NAME", 10)});
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        for (int i = 1; i <= 3; ++i) {
            t.append({num(i), text(("n" + std::to_string(i)).c_str())});
        }
    }
    std::string bytes = readAll(path);
    bytes.replace(20, 8, "RESERVED");
    writeAll(path, bytes);
    return path;
}

// The records of a countedTable() as "<flag><ID>:<NAME>", "-" for a blank ID.
inline std::vector<std::string> idNameRows(dbf::Table& t) {
    std::vector<std::string> out;
    for (const dbf::Record& r : scan(t)) {
        const auto* id = std::get_if<std::int64_t>(&r.values[0]);
        out.push_back(std::string(r.deleted ? "*" : " ") + (id ? std::to_string(*id) : "-") + ":" +
                      std::get<std::string>(r.values[1]));
    }
    return out;
}

// /usr/bin/python3 with `args`, its exit status and what it printed (stdout and stderr).
struct PythonRun {
    int status = -1;
    std::string output;
};

inline PythonRun python(const std::string& args) {
    PythonRun r;
    const std::string command = "/usr/bin/python3 " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) {
        r.output.append(buf.data(), n);
    }
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// Skips when /usr/bin/python3 or its modules are missing (exit 3 = a module is missing);
// any other failure of the check script fails the test.
#define REQUIRE_ORACLES()                                                                          \
    do {                                                                                           \
        const PythonRun check =                                                                    \
            python(quoted(std::string(TEST_SOURCE_DIR) + "/oracle_read.py") + " --check");         \
        if (check.status == 3 || check.status == 127) {                                            \
            GTEST_SKIP() << "/usr/bin/python3 cannot run the oracles (python3-dbf and "            \
                            "python3-dbfread): "                                                   \
                         << check.output;                                                          \
        }                                                                                          \
        ASSERT_EQ(check.status, 0) << check.output;                                                \
    } while (false)

} // namespace dbftest
