#pragma once
// A small SQL tokenizer for the statements the program handles itself (table definitions) and
// for the few rewrites of the dialect. It splits words, quoted names, strings, numbers and
// symbols, skipping blanks and comments; it does not judge the grammar.

#include <string>
#include <string_view>
#include <vector>

namespace store::sql {

struct Token {
    enum Kind { Word, QuotedName, String, Number, Symbol };
    Kind kind = Symbol;
    std::string text;      // quoted names and strings without their quotes
    std::size_t begin = 0; // byte offsets in the statement
    std::size_t end = 0;

    bool isWord(std::string_view keyword) const; // case-insensitive keyword test
    bool isName() const { return kind == Word || kind == QuotedName; }
    bool is(char symbol) const { return kind == Symbol && text.size() == 1 && text[0] == symbol; }
};

// Throws std::invalid_argument for an unterminated string, name or comment.
std::vector<Token> tokenize(std::string_view sql);

} // namespace store::sql
