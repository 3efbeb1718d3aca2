#pragma once
// Reading and changing one field's descriptor of a table in the data folder: the field probes of
// the layout upgrade and its in-place widening of character fields. May not touch the rows'
// values beyond what the restructure of the table engine keeps.

#include "sql/database.h"

#include "dbf/field.h"

#include <QString>

#include <optional>

namespace store {

// The descriptor of `field` of `table` (name without extension) in the database's folder; none
// when the table or the field is absent.
std::optional<dbf::FieldDescriptor> GetFieldDescriptor(const Database& db, const QString& table,
                                                       const QString& field);

// Restructures the table in place, keeping every row, so that `field` takes `descriptor`: its name
// when not empty, its width and decimals when not 0, its type always. Needs the table
// exclusively; throws DbError (for example while another program holds the table open).
void ChangeFieldDescriptor(Database& db, const QString& table, const QString& field,
                           const dbf::FieldDescriptor& descriptor);

} // namespace store
