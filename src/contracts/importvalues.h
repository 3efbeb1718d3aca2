#pragma once
// The values of an imported cell as the import reads them: texts (a whole number written
// without ".0"), dates (a date cell, a spreadsheet day number, or a text "dd.mm.yyyy",
// "dd/mm/yyyy" or "yyyy-mm-dd", one-digit days and months too) and numbers ("2.5", "2,5",
// "1.234,50", "1,234.50"). Plain functions, no tables.

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace contracts {

QString importText(const QVariant& cell);
// An invalid date when the cell holds none.
QDate importDate(const QVariant& cell);
// Nothing when the cell holds no number; an empty cell is nothing too.
std::optional<double> importNumber(const QVariant& cell);

} // namespace contracts
