#pragma once
// The values behind the pick lists: the distinct values of one field of one table, for the combo
// boxes the windows fill (FillComboDistinct) and select from.

#include "sql/database.h"

#include <QStringList>

namespace store {

// The distinct values of `field` in `table` (a table name the database knows, "Contract" or an
// attached "alias.Table"), restricted by `condition` when its trimmed text is not empty, ordered
// by the field (texts in Romanian alphabetical order, numbers by value); values whose trimmed text
// is empty are left out, the others kept as stored. `condition` is SQL text that the program builds
// from fixed names, never typed text: values go in `values`, bound to its "?" marks. Table and
// field must be plain names (DbError otherwise). Database errors propagate.
QStringList DistinctValues(Database& db, const QString& table, const QString& condition,
                           const QString& field, const QVariantList& values = {});

} // namespace store
