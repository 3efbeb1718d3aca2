#pragma once
// Helpers the two spreadsheet engines share: walking the used cells of a sheet, reading a cell as
// the engines compare it, and writing a QVariant into a cell.

#include "sql/resultset.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace xls {
class Sheet;
}

namespace reports {

// The cell's value as text (numbers in their shortest form), untrimmed.
QString cellText(const xls::Sheet& sheet, int row, int column);
QVariant cellValue(const xls::Sheet& sheet, int row, int column);
void writeValue(xls::Sheet& sheet, int row, int column, const QVariant& value);

// Calls f(row, column) for every cell from row 1 to the last used row, columns 1 to the last
// used column (asked again for each row). f returns false to stop the walk.
void walkCells(const xls::Sheet& sheet, const std::function<bool(int, int)>& f);

// What a cell of the marker row asks for.
struct MarkerColumn {
    int column = 0;
    int field = -1; // index in the result's fields, or -1 for the running number
};

// The marker row's cells that name "%NRCRT" or "#" + one of `fields` (first field wins).
std::vector<MarkerColumn> markerColumns(const xls::Sheet& sheet, int row,
                                        const QStringList& fields);
inline std::vector<MarkerColumn> markerColumns(const xls::Sheet& sheet, int row,
                                               const store::ResultSet& data) {
    return markerColumns(sheet, row, data.names);
}

// Writes record `record` of `data` into `row`: the running number where "%NRCRT" stood, text
// fields as text, other fields as numbers, a zero as `zero`.
void writeRecord(xls::Sheet& sheet, int row, const std::vector<MarkerColumn>& columns,
                 const store::ResultSet& data, int record, int runningNumber, const QVariant& zero);
// The same for one record's `values`, its fields of the kinds `kinds`.
void writeRecord(xls::Sheet& sheet, int row, const std::vector<MarkerColumn>& columns,
                 const QList<store::ColumnKind>& kinds, const QVariantList& values,
                 int runningNumber, const QVariant& zero);

} // namespace reports
