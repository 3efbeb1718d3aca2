/*
 * Builds the dBASE list of stored saves in one pass: any old file is removed, an empty table is
 * created, and all rows are applied together.
 */
#include "backupd/stocktable.h"

#include "dbf/table.h"

#include <QDateTime>
#include <QFile>

namespace backupd {

double dayNumber(qint64 millisecondsSinceEpoch) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch).toLocalTime();
    // Whole days plus the fraction of the day: local noon on 1 January 1900 gives 2 + 43200000 /
    // 86400000 = 2.5.
    return double(QDate(1899, 12, 30).daysTo(local.date())) +
           double(local.time().msecsSinceStartOfDay()) / 86400000.0;
}

bool writeStockTable(const QString& path, const QList<StoredFile>& files) {
    QFile::remove(path);
    try {
        const std::string file = path.toStdString();
        dbf::Table::create(file, {{"IDSTOC", dbf::FieldType::Numeric, 10, 0},
                                  {"DATAORA", dbf::FieldType::Numeric, 16, 8},
                                  {"OBS", dbf::FieldType::Character, 120, 0}});
        dbf::Table table(file, dbf::OpenMode::Exclusive);
        std::vector<dbf::Change> rows;
        for (const StoredFile& f : files) {
            dbf::Change row;
            // The values follow the column order given to create().
            row.values = {std::int64_t(f.id), dayNumber(f.storedMs), f.remark.toStdString()};
            rows.push_back(std::move(row));
        }
        table.apply(rows);
        return true;
    } catch (const std::exception&) {
        // Removes a partly written table, so a false result leaves no file to be sent.
        QFile::remove(path);
        return false;
    }
}

} // namespace backupd
