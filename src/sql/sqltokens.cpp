/*
 * Splits a statement in one left-to-right pass: a single cursor skips blanks and comments, then
 * the byte under it picks the branch that reads the next token. Offsets are recorded around each
 * token, so a caller can cut or replace the original text even where the token's own text differs
 * from it. An unterminated comment or quote ends the pass with an exception, and no tokens are
 * returned.
 */
#include "sql/sqltokens.h"

#include <cctype>
#include <stdexcept>

namespace store::sql {

namespace {
bool wordStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
// Accepts everything wordStart accepts, so the word branch consumes at least one byte and the scan
// moves on. Bytes from 0x80 up count as letters, which keeps UTF-8 sequences whole.
bool wordPart(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}
} // namespace

bool Token::isWord(std::string_view keyword) const {
    // A quoted name never matches a keyword, even when it is spelled like one. Equal sizes also
    // keep keyword[i] in range below.
    if (kind != Word || text.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(keyword[i])))
            return false;
    return true;
}

std::vector<Token> tokenize(std::string_view sql) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const auto close = sql.find("*/", i + 2);
            if (close == std::string_view::npos)
                throw std::invalid_argument("unterminated comment");
            i = close + 2;
            continue;
        }
        Token t;
        t.begin = i;
        if (wordStart(c)) {
            while (i < n && wordPart(static_cast<unsigned char>(sql[i])))
                ++i;
            t.kind = Token::Word;
            t.text = std::string(sql.substr(t.begin, i - t.begin));
        } else if (c == '"' || c == '\'' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : char(c);
            t.kind = c == '\'' ? Token::String : Token::QuotedName;
            ++i;
            for (;;) {
                if (i >= n)
                    throw std::invalid_argument(c == '\'' ? "unterminated string"
                                                          : "unterminated quoted name");
                if (sql[i] == close) {
                    // A doubled quote stands for one: 'it''s' gives it's, seven source bytes but
                    // four of text. Brackets have no such escape; the first ] ends the name.
                    if (close != ']' && i + 1 < n && sql[i + 1] == close) {
                        t.text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += sql[i++];
            }
        } else if (std::isdigit(c) || (c == '.' && i + 1 < n &&
                                       std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            // Takes 12.5, 1e5 and 0x1F whole without checking them. A sign stays outside: 1e+5
            // gives "1e", "+" and "5".
            while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '.'))
                ++i;
            t.kind = Token::Number;
            t.text = std::string(sql.substr(t.begin, i - t.begin));
        } else {
            // Operators come one byte at a time: "<=" gives two symbols whose offsets touch.
            ++i;
            t.kind = Token::Symbol;
            t.text = std::string(1, char(c));
        }
        t.end = i;
        tokens.push_back(std::move(t));
    }
    return tokens;
}

} // namespace store::sql
