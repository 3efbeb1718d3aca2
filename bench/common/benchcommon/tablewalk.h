// The native baseline of reading a table: every value of every live record decoded by the table
// engine alone, in blocks, with no index and no SQL. It changes nothing on disk.
#pragma once

#include <QString>

namespace bench {

void decodeEveryValue(const QString& tableFile);

} // namespace bench
