/*
 * Moves values between sheet cells and QVariants and fills records into a sheet by its marker row.
 * The marker row is scanned once into pairs of column and field, and each record is then written
 * through those pairs without looking at the markers again, so the row may be overwritten
 * meanwhile. Text fields and the substitute for zero go through the same cell writer, which
 * decides between number, boolean, text and empty.
 */
#include "reports/cellwalk.h"

#include "reports/datasetvalues.h"
#include "xls/sheet.h"

#include <cmath>

namespace reports {

using namespace Qt::Literals::StringLiterals;

QString cellText(const xls::Sheet& sheet, int row, int column) {
    return QString::fromStdString(sheet.cell(row, column).toText());
}

QVariant cellValue(const xls::Sheet& sheet, int row, int column) {
    const xls::Cell c = sheet.cell(row, column);
    switch (c.kind) {
    case xls::CellKind::Empty:
        return {};
    case xls::CellKind::Text:
        return QString::fromStdString(c.text);
    case xls::CellKind::Number:
        return c.number;
    case xls::CellKind::Boolean:
        return c.boolean;
    // An error cell is handed over as its text, so callers can't tell it from a text cell by type.
    case xls::CellKind::Error:
        return QString::fromStdString(c.toText());
    }
    return {};
}

// Null values and empty strings both empty the cell. Types outside the listed ones, dates among
// them, are written as their string form.
void writeValue(xls::Sheet& sheet, int row, int column, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        sheet.setEmpty(row, column);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Integers pass through double, so those beyond 2^53 may lose their last digits.
        sheet.setNumber(row, column, value.toDouble());
        return;
    case QMetaType::Bool:
        sheet.setBoolean(row, column, value.toBool());
        return;
    default: {
        const QString text = value.toString();
        if (text.isEmpty())
            sheet.setEmpty(row, column);
        else
            sheet.setText(row, column, text.toStdString());
    }
    }
}

void walkCells(const xls::Sheet& sheet, const std::function<bool(int, int)>& f) {
    // The last row is read once, so rows that f adds below it are not visited.
    const int rows = sheet.lastRow();
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= sheet.lastColumn(); ++c) {
            if (!f(r, c))
                return;
        }
    }
}

// Case and surrounding blanks don't matter: " #nume1 " matches the field NUME1. Markers that name
// no known field are left out, and the result runs from left to right.
std::vector<MarkerColumn> markerColumns(const xls::Sheet& sheet, int row,
                                        const QStringList& fields) {
    std::vector<MarkerColumn> result;
    const int columns = sheet.lastColumn();
    for (int c = 1; c <= columns; ++c) {
        const QString t = cellText(sheet, row, c).trimmed().toUpper();
        if (!t.startsWith(u'#') && !t.startsWith(u'%'))
            continue;
        if (t == u"%NRCRT"_s) {
            result.push_back({c, -1});
            continue;
        }
        for (int f = 0; f < int(fields.size()); ++f) {
            if (t == u"#"_s + fields[f].toUpper()) {
                result.push_back({c, f});
                break;
            }
        }
    }
    return result;
}

void writeRecord(xls::Sheet& sheet, int row, const std::vector<MarkerColumn>& columns,
                 const store::ResultSet& data, int record, int runningNumber,
                 const QVariant& zero) {
    // `record` must be a valid index into the rows; it isn't checked here.
    writeRecord(sheet, row, columns, data.kinds, data.rows[record], runningNumber, zero);
}

void writeRecord(xls::Sheet& sheet, int row, const std::vector<MarkerColumn>& columns,
                 const QList<store::ColumnKind>& kinds, const QVariantList& values,
                 int runningNumber, const QVariant& zero) {
    for (const MarkerColumn& m : columns) {
        if (m.field < 0) {
            sheet.setNumber(row, m.column, runningNumber);
        } else if (m.field < kinds.size() && kinds[m.field] == store::ColumnKind::Text) {
            // A NULL text gives an empty string, which empties the cell.
            writeValue(sheet, row, m.column, values[m.field].toString());
        } else {
            // NULL and unreadable values count as 0 too, so they also end up as `zero`: an invalid
            // QVariant there empties the cell, 0.0 shows a 0.
            const double v = numericValue(values[m.field]);
            if (v != 0)
                sheet.setNumber(row, m.column, v);
            else
                writeValue(sheet, row, m.column, zero);
        }
    }
}

} // namespace reports
