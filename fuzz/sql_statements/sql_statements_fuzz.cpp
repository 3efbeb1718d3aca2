// Arbitrary text as an SQL statement: the tokenizer either splits it into tokens that lie inside
// the text, in order, or throws std::invalid_argument; the table-statement parser either yields
// a statement with fields the table engine accepts, nothing, or std::invalid_argument; the
// dialect adapter always returns a statement. Any crash, sanitizer report, other exception or
// broken promise is a finding.
#include "sql/sqlddl.h"
#include "sql/sqldialect.h"
#include "sql/sqltokens.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <variant>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkTokens(std::string_view sql) {
    try {
        std::size_t last = 0;
        for (const store::sql::Token& t : store::sql::tokenize(sql)) {
            require(t.begin >= last && t.begin < t.end && t.end <= sql.size());
            last = t.end;
        }
    } catch (const std::invalid_argument&) {
    }
}

void checkFields(const std::vector<dbf::FieldDescriptor>& fields) {
    for (const dbf::FieldDescriptor& f : fields) {
        require(!f.name.empty() && f.name.size() <= 10);
        switch (f.type) {
        case dbf::FieldType::Character:
            require(f.length >= 1 && f.length <= 254);
            break;
        case dbf::FieldType::Numeric:
            require(f.length >= 1 && f.length <= 20 && f.decimals >= 0 && f.decimals < f.length);
            break;
        case dbf::FieldType::Date:
            require(f.length == 8);
            break;
        default:
            require(false);
        }
    }
}

void checkTableStatement(std::string_view sql) {
    try {
        const store::sql::TableStatement s = store::sql::parseTableStatement(sql);
        if (const auto* create = std::get_if<store::sql::CreateTable>(&s)) {
            require(store::sql::isTableIdentifier(create->table.name));
            checkFields(create->fields);
        } else if (const auto* alter = std::get_if<store::sql::AlterTable>(&s)) {
            require(store::sql::isTableIdentifier(alter->table.name));
            checkFields(alter->added);
        } else if (const auto* drop = std::get_if<store::sql::DropTable>(&s)) {
            require(store::sql::isTableIdentifier(drop->table.name));
        }
    } catch (const std::invalid_argument&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    checkTokens(sql);
    checkTableStatement(sql);
    const std::string adapted = store::sql::adaptStatement(sql);
    checkTokens(adapted);
    return 0;
}
