#include "store/changelog.h"

#include "store/schema.h"

namespace store {

using namespace Qt::Literals::StringLiterals;
namespace f = schema::f;

namespace {

// The field widths of the LOG layout, so that a long text is cut as the table stores it.
int widthOf(QLatin1StringView field) {
    for (const dbf::FieldDescriptor& d : schema::logFields())
        if (QLatin1StringView(d.name.c_str()) == field)
            return d.length;
    return 0;
}

} // namespace

void AddLogEntry(Database& db, const Settings& settings, const Environment& env,
                 const QString& description, const QDateTime& now) {
    if (!env.writesRefused.isEmpty())
        return; // a folder this installation may not write to: its actions change no data
    const qint64 id = settings.NextId(QString(f::IDLOG)).toLongLong();
    const QString sql = u"INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)"_s.arg(
        schema::Log, f::IDLOG, f::DATAL, f::ORA, f::ACTIUNE, f::UTILIZATOR);
    db.execute(sql,
               {id, now.date(), now.time().toString(u"HH:mm:ss"_s).left(widthOf(f::ORA)),
                description.left(widthOf(f::ACTIUNE)), env.logUser.left(widthOf(f::UTILIZATOR))});
}

qint64 TrimChangeLog(Database& db) {
    const qint64 rows = db.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(schema::Log)).toLongLong();
    if (rows < ChangeLogLimit)
        return 0;
    // The last row in file order (rowid is the record number) holds the newest identifier.
    const QVariant last =
        db.scalar(u"SELECT %1 FROM %2 ORDER BY rowid DESC LIMIT 1"_s.arg(f::IDLOG, schema::Log));
    const qint64 a = last.toLongLong();
    return db.execute(u"DELETE FROM %1 WHERE %2 < ?"_s.arg(schema::Log, f::IDLOG),
                      {a - ChangeLogLimit});
}

} // namespace store
