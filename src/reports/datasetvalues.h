#pragma once
// How the spreadsheet engines read a field of a result row: text fields as text, every other
// field as a number (a date as its day number from 30 December 1899, as spreadsheets count).

#include "sql/resultset.h"

#include <QVariant>

namespace reports {

inline constexpr qint64 SpreadsheetEpochJulianDay = 2415019; // 30 December 1899

bool isTextField(const store::ResultSet& data, int column);
// The value as a number; 0 when it cannot be read as one (NULL, a blank date, text).
double numericValue(const QVariant& value);

} // namespace reports
