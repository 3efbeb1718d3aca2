#pragma once
// XlsxBook: an .xlsx workbook. Reads the workbook part, its relationships, the shared strings
// and the worksheets; save() replaces the worksheets and the workbook part (defined names moved
// by edits, <calcPr fullCalcOnLoad="1"/>) and drops the calculation chain (part, relationship
// and content type), which edits would leave stale. Everything else is copied as it is.

#include "xls/workbook.h"
#include "xls/xlsxpackage.h"
#include "xls/xlsxsheet.h"

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <vector>

namespace xls {

class XlsxBook final : public Workbook {
public:
    explicit XlsxBook(std::string bytes);

    FileFormat format() const override { return FileFormat::Xlsx; }
    int sheetCount() const override { return static_cast<int>(m_sheets.size()); }
    Sheet& sheet(int number) override;
    std::string toBytes() override;

    std::string sharedString(std::size_t index) const;
    void propagateEdit(const XlsxSheet& sheet, const formula::Edit& edit);

protected:
    // The package written straight into the file: the sheets compressed as they are written
    // out, no copy of the whole file in memory.
    void writeNew(const std::filesystem::path& path, std::FILE* file) override;

private:
    // The parts save() replaces and removes; formula results computed.
    void changedParts(std::map<std::string, std::unique_ptr<PartStream>>& replaced,
                      std::set<std::string>& removed);

    XlsxPackage m_package;
    pugi::xml_document m_workbook, m_rels, m_types;
    std::vector<std::string> m_strings;
    std::vector<std::unique_ptr<XlsxSheet>> m_sheets;
    std::vector<std::string> m_paths;
    std::string m_calcChain;
    bool m_namesChanged = false;
};

// Parses XML from a package part; throws XlsError naming the part when it is not well-formed.
void parseXml(pugi::xml_document& doc, const std::string& text, const std::string& part);
std::string printXml(const pugi::xml_document& doc);
std::string escapeXml(std::string_view text, bool attribute);
void appendEscapedXml(std::string& out, std::string_view text, bool attribute);

} // namespace xls
