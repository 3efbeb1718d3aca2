/*
 * Turns the bytes of an .xlsx package into sheet objects and, on saving, turns the edited state
 * back into package parts. The constructor reads the relationships before the sheets, because a
 * sheet is found only through its relationship id. Row and column edits made in one sheet reach
 * the other sheets and the defined names through propagateEdit. Both ways of saving, toBytes and
 * writeNew, collect their parts in changedParts and pass them to the package, which starts from
 * the original bytes, so a book can be edited further and saved again.
 */
#include "xls/xlsxbook.h"

#include "xls/error.h"
#include "xls/xlsxformula.h"
#include "xls/xlsxworkbook.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace xls {

namespace {

// Used on names whose beginning may vary: relationship types are matched by their last segment,
// and the sheet's id attribute by ":id" whatever its namespace prefix.
bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Makes a relationship target into a part name as the package stores it, without a leading slash.
// A target is relative to xl/ unless it starts with a slash: "worksheets/sheet1.xml" gives
// "xl/worksheets/sheet1.xml" and "/xl/styles.xml" gives "xl/styles.xml".
std::string resolveTarget(const std::string& target) {
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    std::string path = "xl/" + target;
    // fold "dir/../"
    for (std::size_t p; (p = path.find("/../")) != std::string::npos;) {
        std::size_t q = path.rfind('/', p == 0 ? 0 : p - 1);
        // Erases from the slash before the folded directory up to the two dots and leaves the
        // slash after them. In "xl/a/../b.xml" p is 4 and q is 2, so five characters go and
        // "xl/b.xml" remains.
        path.erase(q == std::string::npos ? 0 : q, p + 3 - (q == std::string::npos ? 0 : q));
    }
    return path;
}

// The text of an <si> or <is>: every <t> except those of phonetic runs.
void collectText(pugi::xml_node node, std::string& out) {
    for (pugi::xml_node child : node.children()) {
        if (std::strcmp(child.name(), "rPh") == 0)
            continue;
        if (std::strcmp(child.name(), "t") == 0)
            out += child.text().get();
        else
            collectText(child, out);
    }
}

// Compares byte by byte without regard to case, as sheet names in formulas may be typed in another
// case. The casts matter: tolower is undefined for a negative char, which a UTF-8 byte can be.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::unique_ptr<Workbook> openXlsx(std::string bytes) {
    return std::make_unique<XlsxBook>(std::move(bytes));
}

void parseXml(pugi::xml_document& doc, const std::string& text, const std::string& part) {
    // parse_ws_pcdata keeps text made of spaces alone, which the default mode would drop, so a
    // string holding one space survives. pugixml copies the buffer, so the document does not
    // depend on `text` afterwards.
    pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!r)
        throw XlsError("damaged file: part " + part + " is not well-formed XML (" +
                       r.description() + ")");
}

std::string printXml(const pugi::xml_document& doc) {
    std::ostringstream out;
    // Raw format adds no indentation, so no new whitespace gets into the text of the part.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

void appendEscapedXml(std::string& out, std::string_view text, bool attribute) {
    // Tells whether a character can be copied unchanged. It must agree with the switch below: a
    // character accepted here but escaped there would slip through whenever the whole text is
    // plain.
    const auto plain = [attribute](char c) {
        if (c == '&' || c == '<' || c == '>')
            return false;
        if (c == '"')
            return !attribute;
        if (static_cast<unsigned char>(c) < 0x20)
            return !attribute && (c == '\t' || c == '\n' || c == '\r');
        return true;
    };
    // Text with nothing to escape is appended in one piece, which spares the loop for ordinary
    // cell values.
    if (std::all_of(text.begin(), text.end(), plain)) {
        out += text;
        return;
    }
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                break; // not representable in XML 1.0
            // An XML reader turns a raw tab or line break inside an attribute into a space, so
            // these are written as character references there.
            if (attribute && (c == '\n' || c == '\r' || c == '\t')) {
                out += c == '\n' ? "&#10;" : c == '\r' ? "&#13;" : "&#9;";
                break;
            }
            out += c;
        }
    }
}

std::string escapeXml(std::string_view text, bool attribute) {
    std::string out;
    out.reserve(text.size());
    appendEscapedXml(out, text, attribute);
    return out;
}

XlsxBook::XlsxBook(std::string bytes)
    : m_package(XlsxPackage::read(std::move(bytes))) {
    const std::string* workbook = m_package.part("xl/workbook.xml");
    const std::string* rels = m_package.part("xl/_rels/workbook.xml.rels");
    const std::string* types = m_package.part("[Content_Types].xml");
    if (!workbook || !rels || !types)
        throw XlsError("not an Excel workbook: the package has no xl/workbook.xml");
    parseXml(m_workbook, *workbook, "xl/workbook.xml");
    parseXml(m_rels, *rels, "xl/_rels/workbook.xml.rels");
    parseXml(m_types, *types, "[Content_Types].xml");
    std::map<std::string, std::string> targets;
    for (pugi::xml_node r : m_rels.child("Relationships").children("Relationship")) {
        std::string type = r.attribute("Type").value();
        std::string target = resolveTarget(r.attribute("Target").value());
        targets[r.attribute("Id").value()] = target;
        if (endsWith(type, "/sharedStrings")) {
            // A relationship without its part leaves the string list empty; sharedString then
            // answers with empty text.
            if (const std::string* sst = m_package.part(target)) {
                pugi::xml_document doc;
                parseXml(doc, *sst, target);
                for (pugi::xml_node si : doc.child("sst").children("si")) {
                    std::string text;
                    collectText(si, text);
                    // Empty strings are stored too: cells refer to a string by its position, and a
                    // skipped entry would shift the ones after it.
                    m_strings.push_back(std::move(text));
                }
            }
        } else if (endsWith(type, "/calcChain")) {
            m_calcChain = target;
        }
    }
    for (pugi::xml_node s : m_workbook.child("workbook").child("sheets").children("sheet")) {
        std::string id;
        for (pugi::xml_attribute a : s.attributes())
            if (endsWith(a.name(), ":id"))
                id = a.value();
        auto it = targets.find(id);
        const std::string* xml = it == targets.end() ? nullptr : m_package.part(it->second);
        if (!xml)
            throw XlsError(std::string("damaged file: sheet \"") + s.attribute("name").value() +
                           "\" has no part in the package");
        // Kept in step with m_sheets: changedParts stores sheet i under path i.
        m_paths.push_back(it->second);
        m_sheets.push_back(std::make_unique<XlsxSheet>(*this, s.attribute("name").value(), *xml));
    }
    if (m_sheets.empty())
        throw XlsError("damaged file: the workbook has no sheets");
}

Sheet& XlsxBook::sheet(int number) {
    if (number < 1 || number > sheetCount())
        throw XlsError("the workbook has no sheet number " + std::to_string(number));
    return *m_sheets[static_cast<std::size_t>(number - 1)];
}

std::string XlsxBook::sharedString(std::size_t index) const {
    return index < m_strings.size() ? m_strings[index] : std::string();
}

// Called for an insertion or deletion in `sheet`, which is itself skipped here. In the defined
// names, references are moved when their sheet prefix matches its name.
void XlsxBook::propagateEdit(const XlsxSheet& sheet, const formula::Edit& edit) {
    for (auto& other : m_sheets)
        if (other.get() != &sheet)
            other->applyForeignEdit(sheet.name(), edit);
    xlsxformula::Change change;
    change.edit = &edit;
    std::string name = sheet.name();
    change.applies = [&name](std::string_view prefix) { return sameName(prefix, name); };
    for (pugi::xml_node n : m_workbook.child("workbook").child("definedNames").children()) {
        std::string before = n.text().get();
        std::string after = xlsxformula::rewrite(before, change);
        if (after != before) {
            n.text().set(after.c_str());
            m_namesChanged = true;
        }
    }
}

std::string XlsxBook::toBytes() {
    std::map<std::string, std::unique_ptr<PartStream>> replaced;
    std::set<std::string> removed;
    changedParts(replaced, removed);
    return m_package.write(replaced, removed);
}

void XlsxBook::writeNew(const std::filesystem::path& path, std::FILE* file) {
    // Holds the file while changedParts runs, so that an exception there still closes it.
    // release() then passes the duty to writeFile, which closes it itself.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(file, &std::fclose);
    std::map<std::string, std::unique_ptr<PartStream>> replaced;
    std::set<std::string> removed;
    changedParts(replaced, removed);
    m_package.writeFile(path, f.release(), replaced, removed);
}

void XlsxBook::changedParts(std::map<std::string, std::unique_ptr<PartStream>>& replaced,
                            std::set<std::string>& removed) {
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        // Must come before serialize(), so that the results are in place when the rows are
        // written.
        m_sheets[i]->storeFormulaResults();
        replaced[m_paths[i]] = m_sheets[i]->serialize();
    }
    pugi::xml_node wb = m_workbook.child("workbook");
    pugi::xml_node calc = wb.child("calcPr");
    if (!calc) {
        // A new calcPr goes after the defined names when there are some, because the schema fixes
        // the order of the workbook's children.
        pugi::xml_node after = wb.child("definedNames");
        if (!after)
            after = wb.child("sheets");
        calc = after ? wb.insert_child_after("calcPr", after) : wb.append_child("calcPr");
    }
    if (!calc.attribute("fullCalcOnLoad"))
        calc.append_attribute("fullCalcOnLoad");
    // Makes Excel recalculate on opening, which covers formulas written without a value.
    calc.attribute("fullCalcOnLoad").set_value("1");
    replaced["xl/workbook.xml"] = std::make_unique<WholePart>(printXml(m_workbook));
    // m_calcChain stays set after a save. The next save starts from the original package, which
    // still has the chain, so both lists have to be replaced again even though their trees were
    // cleaned the first time.
    if (!m_calcChain.empty()) {
        removed.insert(m_calcChain);
        pugi::xml_node root = m_rels.child("Relationships");
        for (pugi::xml_node r = root.first_child(); r;) {
            // The successor is fetched first, because a removed node can no longer lead to it.
            pugi::xml_node next = r.next_sibling();
            if (endsWith(r.attribute("Type").value(), "/calcChain"))
                root.remove_child(r);
            r = next;
        }
        pugi::xml_node types = m_types.child("Types");
        for (pugi::xml_node t = types.first_child(); t;) {
            pugi::xml_node next = t.next_sibling();
            // Content types name parts with a leading slash, m_calcChain without:
            // "/xl/calcChain.xml" against "xl/calcChain.xml".
            if ("/" + m_calcChain == t.attribute("PartName").value())
                types.remove_child(t);
            t = next;
        }
        replaced["xl/_rels/workbook.xml.rels"] = std::make_unique<WholePart>(printXml(m_rels));
        replaced["[Content_Types].xml"] = std::make_unique<WholePart>(printXml(m_types));
    }
}

} // namespace xls
