#pragma once
// GridColumn: one column of a read-only register grid: the field it shows, its title and the
// band drawn above the title (empty when the column has none).

#include <QList>
#include <QString>

namespace contracts {

struct GridColumn {
    QString field;
    QString title;
    QString band;
    int chars = 10; // width in average characters
};

// The contract grid, the parcel grid and the surfaces list grid, in their column order.
const QList<GridColumn>& contractGridColumns();
const QList<GridColumn>& parcelGridColumns();
const QList<GridColumn>& surfacesGridColumns();

} // namespace contracts
