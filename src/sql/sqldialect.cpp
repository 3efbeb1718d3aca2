/*
 * Rewrites an UPDATE by editing its original text at byte offsets taken from the tokens, so
 * spacing, literals and everything outside the edits stay as written. One forward pass finds the
 * table, its alias, SET and the assignment targets, noting the edits without making them; they are
 * applied at the end. Whenever the statement does not have the expected shape, the text is
 * returned as it came.
 */
#include "sql/sqldialect.h"

#include "sql/sqltokens.h"

#include <cctype>
#include <stdexcept>
#include <utility>
#include <vector>

namespace store::sql {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Tested at bracket depth 0, so the WHERE of a subquery on the right of an assignment does not end
// the list.
bool endsSetClause(const Token& t) {
    return t.isWord("FROM") || t.isWord("WHERE") || t.isWord("RETURNING") || t.isWord("ORDER") ||
           t.isWord("LIMIT");
}

} // namespace

std::string adaptStatement(std::string_view sql) {
    // Cheap test first: only UPDATE statements are rewritten.
    std::size_t start = sql.find_first_not_of(" \t\r\n");
    // Six is the length of UPDATE; blank or shorter text needs no tokenizing.
    if (start == std::string_view::npos || sql.size() - start < 6)
        return std::string(sql);
    std::vector<Token> tokens;
    try {
        tokens = tokenize(sql);
    } catch (const std::invalid_argument&) {
        return std::string(sql); // SQLite reports the fault
    }
    if (tokens.empty() || !tokens[0].isWord("UPDATE"))
        return std::string(sql);

    std::size_t i = 1;
    // Skips the conflict clause, such as OR IGNORE, together with its second word.
    if (i + 1 < tokens.size() && tokens[i].isWord("OR"))
        i += 2;
    if (i >= tokens.size() || !tokens[i].isName())
        return std::string(sql);
    std::string table = tokens[i].text;
    ++i;
    if (i + 1 < tokens.size() && tokens[i].is('.') && tokens[i + 1].isName()) {
        // Targets are compared with the table's own name, without the schema.
        table = tokens[i + 1].text;
        i += 2;
    }
    std::vector<std::pair<std::size_t, std::size_t>> cuts; // byte ranges to remove
    std::size_t insertAsAt = std::string::npos;
    std::string alias;
    if (i < tokens.size() && tokens[i].isWord("AS") && i + 1 < tokens.size()) {
        alias = tokens[i + 1].text;
        // INDEXED and NOT can follow the table in INDEXED BY and NOT INDEXED, so they are not
        // taken for an alias.
        i += 2;
    } else if (i < tokens.size() && tokens[i].isName() && !tokens[i].isWord("SET") &&
               !tokens[i].isWord("INDEXED") && !tokens[i].isWord("NOT")) {
        alias = tokens[i].text;
        insertAsAt = tokens[i].begin;
        ++i;
    }
    while (i < tokens.size() && !tokens[i].isWord("SET"))
        ++i;
    if (i >= tokens.size())
        return std::string(sql);

    int depth = 0;
    bool assignmentStart = true;
    // A target can start right after SET or after a comma outside brackets. In "SET C.A = f(C.B,
    // C.D), C.E = 1" the qualifiers of A and E are cut; those inside f() stay.
    for (++i; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (depth == 0 && endsSetClause(t))
            break;
        if (assignmentStart && depth == 0 && i + 3 < tokens.size() && t.isName() &&
            tokens[i + 1].is('.') && tokens[i + 2].isName() && tokens[i + 3].is('=') &&
            (sameName(t.text, table) || (!alias.empty() && sameName(t.text, alias)))) {
            // Runs up to the start of the field name, so blanks around the dot go too.
            cuts.emplace_back(t.begin, tokens[i + 2].begin);
        }
        assignmentStart = false;
        if (t.is('('))
            ++depth;
        else if (t.is(')'))
            --depth;
        else if (t.is(',') && depth == 0)
            assignmentStart = true;
    }
    if (cuts.empty() && insertAsAt == std::string::npos)
        return std::string(sql);
    std::string out(sql);
    // From the back, because each removal shifts the text behind it. The insertion point lies
    // before SET, ahead of every cut, so its offset still holds afterwards.
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it)
        out.erase(it->first, it->second - it->first);
    if (insertAsAt != std::string::npos)
        out.insert(insertAsAt, "AS ");
    return out;
}

} // namespace store::sql
