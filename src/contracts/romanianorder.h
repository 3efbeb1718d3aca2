#pragma once
// SortRows: the client-side order of loaded rows by some of their columns, as a title click
// asks for it: names in Romanian alphabetical order (A, Ă, Â, B, ... I, Î, ... S, Ş, T, Ţ, U),
// letter case aside, blanks and digits before letters; numbers and dates by value; empty values
// first. The keys are simple weights per character, cheap enough for a click on 20,000 rows.
// Stable: rows equal in every column keep their order. It only reorders rows: nothing is read or
// written.

#include "store/resultset.h"

#include <QStringList>

#include <vector>

namespace contracts {

// Sorts `rows.rows` by the columns named in `fields` (unknown names are skipped). Returns, for
// each new row, its place before the sort.
std::vector<int> SortRows(store::ResultSet& rows, const QStringList& fields);

// The fields of an "ORDER BY A, B" clause: {"A", "B"}.
QStringList OrderFields(const QString& orderBy);

} // namespace contracts
