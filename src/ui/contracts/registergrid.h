#pragma once
// Pieces the register windows share: a read-only grid with whole-row selection, banded titles
// and alternating rows, making a row of it current in view, and the title bar drawn above a
// grid.

class QAbstractItemModel;
class QLabel;
class QString;
class QTableView;
class QWidget;

namespace ui {

QTableView* makeRegisterGrid(const char* objectName, QAbstractItemModel* model, QWidget* parent);

// Widens the columns that cut their title or a row in sight (columns never narrow here); the
// grids made above do it by themselves when their rows change or scroll.
void fitColumnsToRows(QTableView* grid);
QLabel* makeTitleBar(const QString& text, QWidget* parent);
// Makes model row `row` the grid's current and only selected row, scrolled into view, without
// the grid's selection signals; -1 clears the selection.
void showCurrentRow(QTableView* grid, int row);

} // namespace ui
