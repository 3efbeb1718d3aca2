/*
 * Reads a table's field layout and changes one field of it, working on the table file directly
 * rather than through SQL. A change first looks up the present descriptor, lays the requested
 * parts over it and hands the result to the table engine. Engine errors leave here as the store's
 * own DbError, with text made by TableErrorText.
 */
#include "store/fielddescriptor.h"
#include "sql/enginepath.h"

#include "sql/dberror.h"
#include "sql/tableerrortext.h"

#include "dbf/table.h"

#include <QFile>

namespace store {

using namespace Qt::Literals::StringLiterals;

namespace {

std::string nativePath(const QString& file) {
    return store::EnginePath(file);
}

} // namespace

std::optional<dbf::FieldDescriptor> GetFieldDescriptor(const Database& db, const QString& table,
                                                       const QString& field) {
    const QString file = db.tableFile(table);
    if (file.isEmpty())
        return std::nullopt;
    std::vector<dbf::FieldDescriptor> fields;
    try {
        fields = dbf::Table::readFields(nativePath(file));
    } catch (const dbf::DbError& e) {
        throw DbError(TableErrorText(e));
    }
    for (const dbf::FieldDescriptor& d : fields)
        if (QString::fromStdString(d.name).compare(field, Qt::CaseInsensitive) == 0)
            return d;
    return std::nullopt;
}

void ChangeFieldDescriptor(Database& db, const QString& table, const QString& field,
                           const dbf::FieldDescriptor& descriptor) {
    const std::optional<dbf::FieldDescriptor> current = GetFieldDescriptor(db, table, field);
    if (!current)
        throw DbError(u"Tabela %1 nu are campul %2"_s.arg(table, field));
    dbf::FieldDescriptor wanted = *current;
    if (!descriptor.name.empty())
        wanted.name = descriptor.name;
    // Copied unconditionally: a caller that only widens a field must still fill in its type.
    wanted.type = descriptor.type;
    if (descriptor.length != 0)
        wanted.length = descriptor.length;
    if (descriptor.decimals != 0)
        wanted.decimals = descriptor.decimals;
    try {
        // The field is addressed by the name read from the table, not the caller's spelling.
        dbf::Table::changeField(nativePath(db.tableFile(table)), current->name, wanted);
    } catch (const dbf::DbError& e) {
        throw DbError(TableErrorText(e));
    }
}

} // namespace store
