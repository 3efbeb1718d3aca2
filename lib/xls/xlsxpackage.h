#pragma once
// XlsxPackage: the zip container of an .xlsx workbook, read wholly into memory with libzip.
// write() starts again from the original archive and only replaces or removes the named parts,
// so every untouched entry keeps its compressed bytes.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace xls {

class XlsxPackage {
public:
    static XlsxPackage read(std::string bytes);
    const std::string* part(const std::string& name) const;
    std::string write(const std::map<std::string, std::string>& replaced,
                      const std::set<std::string>& removed) const;

private:
    std::string m_bytes;
    std::map<std::string, std::string> m_parts;
};

} // namespace xls
