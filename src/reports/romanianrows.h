#pragma once
// Rows of a result put in the order a reader expects of a list by name: texts in Romanian
// alphabetical order (store/romaniancollation.h), numbers and dates by value, empty values first.
// The sort is stable, so rows equal in the columns keep the statement's order. It only reorders.

#include "sql/resultset.h"

#include <QStringList>

namespace reports {

// Sorts `rows` by the named columns, in turn; a name the result lacks is ignored.
void sortRowsByName(store::ResultSet& rows, const QStringList& columns);

} // namespace reports
