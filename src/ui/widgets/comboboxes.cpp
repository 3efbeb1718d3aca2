/*
 * Fills a combo box from the database and selects items by exact text, leaving no selection when
 * there is nothing to select.
 */
#include "ui/widgets/comboboxes.h"

#include "store/lookup.h"

#include <QComboBox>

namespace ui {

void FillComboDistinct(QComboBox* combo, store::Database& db, const QString& table,
                       const QString& condition, const QString& field, const QVariantList& values) {
    const QStringList items = store::DistinctValues(db, table, condition, field, values);
    combo->addItems(items);
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void SelectComboItem(QComboBox* combo, const QString& text) {
    // With no match findText returns -1, which setCurrentIndex takes as no selection.
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(i);
    if (i < 0 && combo->isEditable())
        combo->setEditText(QString());
}

} // namespace ui
