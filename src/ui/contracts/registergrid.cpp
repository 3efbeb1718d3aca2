/*
 * Builds and drives the table views that list register rows. makeRegisterGrid sets up a view on a
 * given model, showCurrentRow moves its selection from code, and makeTitleBar makes a matching
 * gradient label. Nothing is kept between calls; the widgets belong to the parent passed in.
 */
#include "ui/contracts/registergrid.h"

#include "contracts/rowsmodel.h"
#include "ui/widgets/bandedheader.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>

#include <algorithm>

namespace ui {

using namespace Qt::Literals::StringLiterals;

QTableView* makeRegisterGrid(const char* objectName, QAbstractItemModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(objectName));
    // The banded header goes in first, because the horizontal header settings further down act on
    // whichever header is installed then.
    grid->setHorizontalHeader(new BandedHeader(contracts::RowsModel::BandRole, grid));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Another kind of model, or null, keeps the default column widths.
    if (auto* rows = qobject_cast<contracts::RowsModel*>(model)) {
        // The wider of contents and title wins. With an average character of 7 pixels, a
        // 10-character column gets 10 * 7 + 14 = 84, unless its title plus 16 needs more.
        const int unit = grid->fontMetrics().averageCharWidth();
        for (int c = 0; c < rows->columns().size(); ++c)
            grid->setColumnWidth(
                c, std::max(rows->columns()[c].chars * unit + 14,
                            grid->fontMetrics().horizontalAdvance(rows->columns()[c].title) + 16));
    }
    grid->setStyleSheet(u"QTableView { gridline-color: #c8d0dc; alternate-background-color: "
                        "#f1f5fb; selection-background-color: #2d5fa8; }"_s);
    return grid;
}

void showCurrentRow(QTableView* grid, int row) {
    // The blocker lasts until the function returns, the early return included, so listeners on the
    // selection model do not take this move for a user's choice.
    QSignalBlocker block(grid->selectionModel());
    if (row < 0) {
        grid->selectionModel()->clear();
        return;
    }
    // Column 0 is enough, since the Rows flag widens the selection to the whole row.
    const QModelIndex index = grid->model()->index(row, 0);
    grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    // The scroll range follows a changed row count only at the grid's next layout; a list that
    // grew meanwhile (a delete empties the search) would stop the scroll short of the row.
    grid->doItemsLayout();
    grid->scrollTo(index);
}

QLabel* makeTitleBar(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    // A 10-point font becomes 11 points.
    f.setPointSizeF(f.pointSizeF() * 1.1);
    l->setFont(f);
    l->setStyleSheet(u"QLabel { color: white; padding: 3px; background: qlineargradient(x1:0, "
                     "y1:0, x2:1, y2:0, stop:0 #1f3b73, stop:1 #5b86c5); }"_s);
    return l;
}

} // namespace ui
