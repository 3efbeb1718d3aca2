#pragma once
// The pick-list helpers of the windows: filling a combo box with the distinct values of a table
// field, and selecting the item that has exactly a given text.

#include <QString>
#include <QVariantList>

class QComboBox;

namespace store {
class Database;
}

namespace ui {

// Appends the distinct non-empty values of `field` in `table` (restricted by `condition`, SQL
// built by the program with its values bound) to the combo box's items, and selects its first
// item. The combo box is not cleared first: callers clear it and may add an entry of their own.
void FillComboDistinct(QComboBox* combo, store::Database& db, const QString& table,
                       const QString& condition, const QString& field,
                       const QVariantList& values = {});

// Selects the item equal to `text` (letter case counts); with none equal, no item is selected
// and an editable combo box shows empty.
void SelectComboItem(QComboBox* combo, const QString& text);

} // namespace ui
