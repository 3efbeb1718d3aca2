#pragma once
// XlsxPackage: the zip container of an .xlsx workbook, read wholly into memory with libzip.
// write() starts again from the original archive and only replaces or removes the named parts,
// so every untouched entry keeps its compressed bytes. A replaced part is either whole bytes or a
// PartStream that hands its bytes out piece by piece while they are compressed (deflate at
// zlib's default level), so a big sheet never stands in memory as one text.

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace xls {

// The bytes of one part, produced in order; rewind() starts again from the first byte.
class PartStream {
public:
    virtual ~PartStream() = default;
    virtual void rewind() = 0;
    // Appends the next piece to `out`; false once the part is complete (nothing appended).
    virtual bool next(std::string& out) = 0;
};

// A part's bytes already whole.
class WholePart final : public PartStream {
public:
    explicit WholePart(std::string bytes)
        : m_bytes(std::move(bytes)) {}
    void rewind() override { m_done = false; }
    bool next(std::string& out) override;

private:
    std::string m_bytes;
    bool m_done = false;
};

class XlsxPackage {
public:
    static XlsxPackage read(std::string bytes);
    const std::string* part(const std::string& name) const;
    std::string write(const std::map<std::string, std::unique_ptr<PartStream>>& replaced,
                      const std::set<std::string>& removed) const;
    // The same written into the new empty file at `path`, open as `file` (closed here): the
    // original bytes first, then the archive changed in place by libzip.
    void writeFile(const std::filesystem::path& path, std::FILE* file,
                   const std::map<std::string, std::unique_ptr<PartStream>>& replaced,
                   const std::set<std::string>& removed) const;

private:
    std::string m_bytes;
    std::map<std::string, std::string> m_parts;
};

} // namespace xls
