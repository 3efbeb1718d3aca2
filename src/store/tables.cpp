/*
 * Maintains the table files through two routes: SQL statements on the open database for creating
 * tables and reading the largest identifiers, and direct work on the files for packing and
 * detaching an index. The weekly pack ties them together, taking file paths from the database and
 * keeping its last week number in the settings.
 */
#include "store/tables.h"
#include "sql/enginepath.h"

#include "sql/dberror.h"
#include "sql/tableerrortext.h"
#include "store/schema.h"

#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace store {

using namespace Qt::Literals::StringLiterals;
namespace f = schema::f;

namespace {

QString createStatement(const QString& name, const std::vector<dbf::FieldDescriptor>& fields) {
    QStringList columns;
    for (const dbf::FieldDescriptor& d : fields)
        columns << QString::fromStdString(d.name) + u' ' + SqlFieldType(d);
    return u"CREATE TABLE %1 (%2)"_s.arg(name, columns.join(u", "_s));
}

// The file name as created without its extension: "LOG" for "LOG.DBF".
QString baseName(QLatin1StringView file) {
    return QString(file).section(u'.', 0, 0);
}

std::string nativePath(const QString& path) {
    return store::EnginePath(path);
}

} // namespace

QString SqlFieldType(const dbf::FieldDescriptor& d) {
    // A numeric field of length 10 with 2 decimals gives DECIMAL(10,2). Logical fields share the
    // CHAR form with character fields.
    switch (d.type) {
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
        return u"DECIMAL(%1,%2)"_s.arg(d.length).arg(d.decimals);
    case dbf::FieldType::Date:
        return u"DATE"_s;
    case dbf::FieldType::Logical:
    case dbf::FieldType::Character:
        break;
    }
    return u"CHAR(%1)"_s.arg(d.length);
}

QStringList CreateMissingTables(Database& db) {
    struct Table {
        QLatin1StringView name, file;
        const std::vector<dbf::FieldDescriptor>& fields;
    };
    const Table tables[] = {
        {schema::Log, schema::LogFile, schema::logFields()},
        {schema::Contract, schema::ContractFile, schema::contractFields()},
        {schema::Parcele, schema::ParceleFile, schema::parceleFields()},
        {schema::Plati2, schema::Plati2File, schema::plati2Fields()},
    };
    QStringList created;
    for (const Table& t : tables) {
        if (db.hasTable(t.name))
            continue;
        // The statement uses the file's base name, while the check above and the returned list use
        // the schema name.
        db.execute(createStatement(baseName(t.file), t.fields));
        created << QString(t.name);
    }
    return created;
}

// Engine errors are rethrown as the program's own DbError, so callers such as WeeklyPack meet one
// error type from here.
void PackTable(const QString& tableFile) {
    try {
        dbf::Table table(nativePath(tableFile), dbf::OpenMode::Exclusive);
        table.pack();
    } catch (const dbf::DbError& e) {
        throw DbError(TableErrorText(e));
    }
}

qint64 WeekNumber(const QDateTime& now) {
    // The time of day adds less than one day, so it never changes the whole number of weeks.
    const qint64 days = QDate(1899, 12, 30).daysTo(now.date());
    // Division truncates toward zero, so negative days are shifted to round down: -1 gives -7 / 7
    // = -1, and -8 gives -14 / 7 = -2.
    return days >= 0 ? days / 7 : (days - 6) / 7;
}

bool WeeklyPack(Database& db, const Settings& settings, const QDateTime& now,
                const std::function<void()>& step) {
    const qint64 week = WeekNumber(now);
    // Settings numbers carry four decimals: week 6500 is passed as 65000000, stored as "6500" and
    // divided back here. Any difference makes the pack due, also a clock set back.
    const qint64 last = settings.ReadSettingNumber(u"CONST"_s, u"LASTPACK"_s) / 10000;
    const bool due = last != week;
    if (due)
        settings.WriteSettingNumber(u"CONST"_s, u"LASTPACK"_s, week * 10000);
    // The week is already stored at this point, so a pack that throws ends the loop and is not
    // tried again until the week number changes.
    for (const QLatin1StringView name : {schema::Contract, schema::Parcele, schema::Plati2}) {
        if (due)
            if (const QString file = db.tableFile(name); !file.isEmpty())
                PackTable(file);
        if (step)
            step();
    }
    return due;
}

void ResyncIdCounters(Database& db, const Settings& settings) {
    const std::pair<QLatin1StringView, QLatin1StringView> counters[] = {
        {schema::Contract, f::IDCON},
        {schema::Parcele, f::IDPARC},
        {schema::Log, f::IDLOG},
        {schema::Plati2, f::IDPLATA},
    };
    for (const auto& [table, field] : counters) {
        // The counter holds the next identifier: a largest value of 41 stores 42, which NextId
        // then hands out. An empty table has a null maximum, which converts to 0 and gives 1.
        const QVariant largest = db.scalar(u"SELECT MAX(%1) AS NRXX FROM %2"_s.arg(field, table));
        settings.SetIdCounter(QString(field), largest.toLongLong() + 1);
    }
}

void DetachProductionIndex(const QString& tableFile) {
    if (!dbf::Table::clearProductionIndexFlag(nativePath(tableFile)))
        return;
    const QFileInfo info(tableFile);
    // Drops the four characters of ".dbf", so "Contract.dbf" leads to "Contract.mdx"; the minimum
    // keeps a shorter name from being cut past its start.
    const QString index =
        info.fileName().chopped(std::min<qsizetype>(4, info.fileName().size())) + u".mdx"_s;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.compare(index, Qt::CaseInsensitive) == 0)
            QFile::remove(folder.filePath(name));
}

} // namespace store
