/*
 * Creates the register grids and title strips and holds the measuring and selection helpers that
 * go with them. makeRegisterGrid sets up the view and then leaves the column widths either to a
 * ColumnsWithinWidth object or to fitColumnsToRows, called on model changes and scrolling. Both
 * rely on rowWidthsInSight, which measures only a screenful of rows, so its cost does not grow
 * with the length of the list.
 */
#include "ui/contracts/registergrid.h"

#include "contracts/rowsmodel.h"
#include "ui/contracts/columnswithinwidth.h"
#include "ui/widgets/bandedheader.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

namespace ui {

using namespace Qt::Literals::StringLiterals;

// The model must not be null and should already have its columns, since the starting widths are
// read from it here. The view does not take ownership of it.
QTableView* makeRegisterGrid(const char* objectName, QAbstractItemModel* model, QWidget* parent,
                             ColumnFit fit) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(objectName));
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
    // Each column as wide as its title to begin with; the rows widen it as they come.
    for (int c = 0; c < model->columnCount(); ++c)
        grid->setColumnWidth(c, grid->horizontalHeader()->sectionSizeHint(c));
    grid->setStyleSheet(u"QTableView { gridline-color: #c8d0dc; alternate-background-color: "
                        "#f1f5fb; selection-background-color: #2d5fa8; }"_s);
    if (fit == ColumnFit::WithinWidth) {
        // Not a leak: the object makes the grid its parent and is deleted with it. It reads the
        // grid's model and header at once, so it must come after both are set.
        new ColumnsWithinWidth(grid);
        return grid;
    }
    // Whatever rows come in, a column grows to show its title and the rows in sight whole.
    const auto grow = [grid] { fitColumnsToRows(grid); };
    // The grid is the context object, so these connections end with it and the lambda cannot run
    // on a deleted grid when the model lives longer.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, grow);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, grid, grow);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, grid, grow);
    QObject::connect(model, &QAbstractItemModel::dataChanged, grid, grow);
    QObject::connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, grid, grow);
    return grid;
}

// Gives one entry per model column, 0 for hidden ones; a grid without a model gives an empty list.
QList<int> rowWidthsInSight(const QTableView* grid) {
    QAbstractItemModel* model = grid->model();
    QList<int> widths(model ? model->columnCount() : 0, 0);
    if (!model)
        return widths;
    // The rows in sight, or the first ones before the grid is laid out.
    const int first = std::max(0, grid->rowAt(0));
    // rowAt gives -1 when the rows end above the bottom edge. Then up to 40 rows from the first
    // are measured: with 12 rows and first at 0, last becomes 11. An empty model gives -1, and the
    // loop below does not run.
    int last = grid->rowAt(grid->viewport()->height() - 1);
    if (last < 0)
        last = std::min(model->rowCount(), first + 40) - 1;
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    option.features |= QStyleOptionViewItem::HasDisplay;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        for (int r = first; r <= last; ++r) {
            const QModelIndex index = model->index(r, c);
            // The grid line takes one pixel of the column, so without the extra 1 the widest text
            // would be cut.
            if (QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(index))
                widths[c] = std::max(widths[c], delegate->sizeHint(option, index).width() +
                                                    (grid->showGrid() ? 1 : 0));
        }
    }
    return widths;
}

void fitColumnsToRows(QTableView* grid) {
    QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    QHeaderView* header = grid->horizontalHeader();
    const QList<int> rows = rowWidthsInSight(grid);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        // Columns only grow: with a title of 80 and rows of 120, a column of 100 goes to 120 while
        // one of 150 stays.
        const int wanted = std::max(header->sectionSizeHint(c), rows[c]);
        if (header->sectionSize(c) < wanted)
            header->resizeSection(c, wanted);
    }
}

void showCurrentRow(QTableView* grid, int row) {
    // Handlers connected to the selection model are not told of this change, so a row set by the
    // program does not set off what a user's choice would. The block lasts until the function
    // returns.
    QSignalBlocker block(grid->selectionModel());
    // A negative row means that no row is current.
    if (row < 0) {
        grid->selectionModel()->clear();
        return;
    }
    const QModelIndex index = grid->model()->index(row, 0);
    // The current index is the cell in column 0, but the Rows flag selects the full row.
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
    // Scaled from the label's own font, so the title follows the application's size: 10 pt becomes
    // 11 pt.
    f.setPointSizeF(f.pointSizeF() * 1.1);
    l->setFont(f);
    l->setStyleSheet(u"QLabel { color: white; padding: 3px; background: qlineargradient(x1:0, "
                     "y1:0, x2:1, y2:0, stop:0 #1f3b73, stop:1 #5b86c5); }"_s);
    return l;
}

} // namespace ui
