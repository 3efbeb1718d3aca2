/*
 * Turns the text of a CREATE, ALTER or DROP TABLE statement into a filled structure, or into
 * std::monostate when the statement is of another kind. parseTableStatement() splits the text into
 * tokens and hands them to a Parser, whose parse() picks create(), alter() or drop() by the first
 * word. Those read left to right through one shared position: the accept methods move it on a
 * match and otherwise leave it, while the expect methods throw through fail(). Nothing is looked
 * up in the table files here, so whether a table or field exists is for the caller to find out.
 */
#include "sql/sqlddl.h"

#include "sql/sqltokens.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace store::sql {

namespace {

// Examples:
//   CREATE TABLE Stoc (IDSTOC DECIMAL(10,0), DATAORA CHAR(20), OBS CHAR(254))
//   ALTER TABLE Contract ADD OBS CHAR(254), ADD TIPCON CHAR(32)
//   ALTER TABLE Plati2 DROP ACT, DROP SERIA, DROP NUMARA
//   DROP TABLE tmp.Rap1
class Parser {
public:
    Parser(std::vector<Token> tokens, std::string statement)
        : m_tokens(std::move(tokens))
        , m_statement(std::move(statement)) {
        // Trailing semicolons go first so that expectEnd() can take the end of the tokens as the
        // end of the statement. One in the middle stays and is reported as unexpected.
        while (!m_tokens.empty() && m_tokens.back().is(';'))
            m_tokens.pop_back();
    }

    // Callers rely on this not returning: the code after a failed check uses the token or value as
    // if it were good.
    [[noreturn]] void fail(const std::string& message) const {
        throw std::invalid_argument(m_statement + ": " + message);
    }

    // The pointer stays good while parsing, because m_tokens is not changed after the constructor.
    const Token* peek() const { return m_pos < m_tokens.size() ? &m_tokens[m_pos] : nullptr; }
    bool atEnd() const { return m_pos >= m_tokens.size(); }

    bool acceptWord(std::string_view w) {
        if (peek() && peek()->isWord(w)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool acceptSymbol(char c) {
        if (peek() && peek()->is(c)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expectSymbol(char c) {
        if (!acceptSymbol(c))
            fail(std::string("'") + c + "' expected" + near());
    }
    void expectEnd() {
        if (!atEnd())
            fail("unexpected '" + peek()->text + "'");
    }
    std::string near() const { return peek() ? " before '" + peek()->text + "'" : " at the end"; }

    std::string name(const char* what) {
        if (!peek() || !peek()->isName())
            fail(std::string(what) + " expected" + near());
        return m_tokens[m_pos++].text;
    }

    // Accepts plain digits, so "10.5" is refused, and at most four of them, which keeps
    // std::stoi() from overflowing. The range that makes sense for a width or decimals is checked
    // in field().
    int number() {
        if (!peek() || peek()->kind != Token::Number ||
            !std::all_of(peek()->text.begin(), peek()->text.end(),
                         [](char c) { return c >= '0' && c <= '9'; }) ||
            peek()->text.size() > 4)
            fail("a whole number expected" + near());
        return std::stoi(m_tokens[m_pos++].text);
    }

    TableName tableName() {
        TableName t;
        t.name = name("a table name");
        // The first name is taken for the table until a dot shows it was the alias: tmp.Rap1 ends
        // as alias "tmp" and name "Rap1". A third part, as in a.b.c, is left unread and fails in
        // the calling method, which expects something else there.
        if (acceptSymbol('.')) {
            t.alias = t.name;
            t.name = name("a table name");
        }
        if (!isTableIdentifier(t.name))
            fail("'" + t.name + "' is not a valid table name");
        if (!t.alias.empty() && !isTableIdentifier(t.alias))
            fail("'" + t.alias + "' is not a valid alias");
        return t;
    }

    std::string fieldName() {
        std::string f = name("a field name");
        const bool valid = !f.empty() && f.size() <= 10 &&
                           (std::isalpha(static_cast<unsigned char>(f[0])) || f[0] == '_') &&
                           std::all_of(f.begin(), f.end(), [](char c) {
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                           });
        if (!valid)
            fail("'" + f + "' is not a valid field name (letters, digits and '_', at most 10)");
        // Upper case makes checkUnique() blind to case: "obs" and "OBS" count as the same field.
        std::transform(f.begin(), f.end(), f.begin(),
                       [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
        return f;
    }

    // Reads one "name type" pair. The width and decimals are checked after the closing bracket, so
    // a malformed list is reported before a value out of range.
    dbf::FieldDescriptor field() {
        dbf::FieldDescriptor f;
        f.name = fieldName();
        if (!peek() || peek()->kind != Token::Word)
            fail("the type of " + f.name + " expected" + near());
        const Token type = m_tokens[m_pos++];
        if (type.isWord("CHAR") || type.isWord("CHARACTER") || type.isWord("VARCHAR")) {
            f.type = dbf::FieldType::Character;
            expectSymbol('(');
            f.length = number();
            expectSymbol(')');
            if (f.length < 1 || f.length > 254)
                fail(f.name + ": a text field holds 1 to 254 characters");
        } else if (type.isWord("DECIMAL") || type.isWord("NUMERIC")) {
            f.type = dbf::FieldType::Numeric;
            expectSymbol('(');
            f.length = number();
            if (acceptSymbol(','))
                f.decimals = number();
            expectSymbol(')');
            if (f.length < 1 || f.length > 20)
                fail(f.name + ": a number field is 1 to 20 characters wide");
            // The width includes the decimal point and one digit before it, hence the 2:
            // DECIMAL(5,3) fits as 9.999, DECIMAL(5,4) does not. With no decimals the rule is
            // skipped, so DECIMAL(1,0) is accepted.
            if (f.decimals > 15 || (f.decimals > 0 && f.decimals > f.length - 2))
                fail(f.name + ": too many decimals for the width");
        } else if (type.isWord("DATE")) {
            f.type = dbf::FieldType::Date;
            f.length = 8;
        } else if (type.isWord("INTEGER") || type.isWord("INT")) {
            f.type = dbf::FieldType::Numeric;
            f.length = 11;
        } else if (type.isWord("SMALLINT")) {
            f.type = dbf::FieldType::Numeric;
            f.length = 6;
        } else {
            fail(f.name + ": unknown type '" + type.text +
                 "' (CHAR(n), DECIMAL(w,d), NUMERIC(w,d), DATE, INTEGER, SMALLINT)");
        }
        return f;
    }

    // Compares every pair, which expects names already in upper case from fieldName().
    static void checkUnique(const std::vector<std::string>& names, Parser& p) {
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                if (names[i] == names[j])
                    p.fail("field " + names[i] + " is named twice");
    }

    CreateTable create() {
        CreateTable c;
        // IF here is read as the start of the clause, so a table cannot be called IF without it.
        if (acceptWord("IF")) {
            if (!acceptWord("NOT") || !acceptWord("EXISTS"))
                fail("IF NOT EXISTS expected");
            c.ifNotExists = true;
        }
        c.table = tableName();
        // Tested ahead of the bracket so that the user gets this advice instead of "'(' expected".
        if (peek() && peek()->isWord("AS"))
            fail("CREATE TABLE ... AS SELECT is not supported; create the table, then INSERT ... "
                 "SELECT");
        expectSymbol('(');
        std::vector<std::string> names;
        // The loop body runs before the comma test, so an empty list and a comma before the
        // closing bracket both fail in fieldName().
        do {
            c.fields.push_back(field());
            names.push_back(c.fields.back().name);
        } while (acceptSymbol(','));
        expectSymbol(')');
        expectEnd();
        checkUnique(names, *this);
        return c;
    }

    // Each change needs its own verb: "ADD A INT, B INT" fails at B. Additions and drops go to
    // separate lists, so their order relative to each other is not kept.
    AlterTable alter() {
        AlterTable a;
        a.table = tableName();
        std::vector<std::string> names;
        do {
            if (acceptWord("ADD")) {
                // COLUMN is optional and its result ignored, but it is consumed when present. In
                // "ADD COLUMN CHAR(5)" the field is therefore CHAR, and the bracket then fails as
                // a missing type.
                acceptWord("COLUMN");
                a.added.push_back(field());
                names.push_back(a.added.back().name);
            } else if (acceptWord("DROP")) {
                acceptWord("COLUMN");
                a.dropped.push_back(fieldName());
                names.push_back(a.dropped.back());
            } else {
                fail("ADD or DROP expected" + near());
            }
        } while (acceptSymbol(','));
        expectEnd();
        // Added and dropped names are checked together, so one statement cannot drop OBS and add
        // it again.
        checkUnique(names, *this);
        return a;
    }

    DropTable drop() {
        DropTable d;
        if (acceptWord("IF")) {
            if (!acceptWord("EXISTS"))
                fail("IF EXISTS expected");
            d.ifExists = true;
        }
        d.table = tableName();
        expectEnd();
        return d;
    }

    // Looks at fixed places first: the verb at 0 and TABLE at 1. "CREATE TEMP TABLE x" has TABLE
    // at 2 and so is passed over.
    TableStatement parse() {
        if (m_tokens.size() < 2 || !m_tokens[1].isWord("TABLE"))
            return std::monostate{};
        const Token& verb = m_tokens[0];
        // Tables of SQLite's own temporary schema are SQLite's business.
        std::size_t name = 2;
        // Skips these words loosely, in whatever order, just to find the name; create() and drop()
        // check the clause properly. For "DROP TABLE IF EXISTS temp.x" the index moves from 2 to
        // 4. The dot is required below, so a table merely called temp is still handled here.
        while (name < m_tokens.size() &&
               (m_tokens[name].isWord("IF") || m_tokens[name].isWord("NOT") ||
                m_tokens[name].isWord("EXISTS")))
            ++name;
        if (name + 1 < m_tokens.size() && m_tokens[name].isName() &&
            (m_tokens[name].text == "temp" || m_tokens[name].text == "TEMP") &&
            m_tokens[name + 1].is('.'))
            return std::monostate{};
        // Reading starts after the verb and TABLE, at the optional IF or the name.
        m_pos = 2;
        if (verb.isWord("CREATE"))
            return create();
        if (verb.isWord("ALTER"))
            return alter();
        if (verb.isWord("DROP"))
            return drop();
        return std::monostate{};
    }

private:
    std::vector<Token> m_tokens;
    std::string m_statement;
    // Index of the next unread token; equal to the token count at the end.
    std::size_t m_pos = 0;
};

} // namespace

bool isTableIdentifier(std::string_view name) {
    // The test for empty must come first, since name[0] is read next. The casts to unsigned char
    // are needed because the character functions are undefined for negative values.
    return !name.empty() && name.size() <= 64 &&
           !std::isdigit(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
           });
}

TableStatement parseTableStatement(std::string_view sql) {
    auto tokens = tokenize(sql);
    // Repeats the test in parse() so that other statements cost no copy of their text.
    if (tokens.size() < 2 || !tokens[1].isWord("TABLE"))
        return std::monostate{};
    // The start of the statement, at most 60 bytes, which fail() puts before its message. Trailing
    // blanks and semicolons are trimmed, so "DROP TABLE x ;" is shown as "DROP TABLE x".
    std::string shown(sql.substr(0, std::min<std::size_t>(sql.size(), 60)));
    shown = shown.substr(0, shown.find_last_not_of(" \t\r\n;") + 1);
    return Parser(std::move(tokens), shown).parse();
}

} // namespace store::sql
