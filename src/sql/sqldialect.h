#pragma once
// Adapts statements written in the older table dialect to what SQLite accepts, without changing
// their meaning:
//   UPDATE Contract C SET C.SUPRAFT = (SELECT ... WHERE P.IDCON = C.IDCON)
//     -> UPDATE Contract AS C SET SUPRAFT = (SELECT ... WHERE P.IDCON = C.IDCON)
// (an alias after the table without AS, and assignment targets qualified by the alias or the
// table name). Every other statement is returned unchanged.

#include <string>
#include <string_view>

namespace store::sql {

std::string adaptStatement(std::string_view sql);

} // namespace store::sql
