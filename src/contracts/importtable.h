#pragma once
// ImportTable: the rows of a file the clerk imports contracts from, as the file holds them: an
// .xls or .xlsx workbook (its first sheet; a formula gives its last computed value), a .csv
// (comma or semicolon, UTF-8 or Windows-1250, found from the content) or a .dbf table. Cells
// keep their kind (text, number, date) so that dates written as numbers can be told; they are
// held compactly (a file may have 200,000 rows), not as a QVariant each. The header
// row is the first of the first twenty rows that names at least two columns the import knows
// (importcolumns.h). Reads only; every failure is an ImportError with a message for the clerk.

#include "sql/compactrows.h"
#include "sql/usererror.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace contracts {

class ImportError : public store::UserError {
public:
    using UserError::UserError;
};

struct ImportTable {
    QString file;             // the path read
    QStringList header;       // the texts of the header row, one per column
    store::CompactRows cells; // the rows below it: QString, double, QDate or invalid, compactly
    QList<int> lines;         // the line (row of the sheet, line of the file) of each row
    QList<int> widths;        // how many cells each row has in the file
    int headerLine = 0;       // the line of the header row

    int columnCount() const { return int(header.size()); }
    int rowCount() const { return int(lines.size()); }
    QVariant cell(int row, int column) const {
        return column >= 0 && column < widths.at(row) ? cells.value(row, column) : QVariant();
    }
    // The cells of a row as the file has them.
    QVariantList row(int row) const;
    // Adds a row below the others (the columns grow to hold it).
    void appendRow(const QVariantList& values, int line);
};

// The most data rows one import takes.
inline constexpr int MaxImportRows = 200000;

// Reads `path` (by its extension, letter case ignored). Throws ImportError for an empty,
// unreadable or damaged file, one without a recognisable header, more than MaxImportRows rows,
// and an unknown extension.
ImportTable readImportFile(const QString& path);

} // namespace contracts
