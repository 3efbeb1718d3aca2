#pragma once
// Pieces the register windows share: a read-only grid with whole-row selection, banded titles
// and alternating rows, making a row of it current in view, and the title bar drawn above a
// grid.

#include <QList>

class QAbstractItemModel;
class QLabel;
class QString;
class QTableView;
class QWidget;

namespace ui {

// How a grid sizes its columns as rows come: each grows to show its title and the rows in sight
// (the grid scrolls when they are wider than it), or all stay within the grid's width
// (ColumnsWithinWidth).
enum class ColumnFit { GrowWithRows, WithinWidth };

QTableView* makeRegisterGrid(const char* objectName, QAbstractItemModel* model, QWidget* parent,
                             ColumnFit fit = ColumnFit::GrowWithRows);

// The width each column needs for the rows in sight (the first rows before the grid is laid
// out), as the grid's delegate draws them; 0 for a hidden column.
QList<int> rowWidthsInSight(const QTableView* grid);

// Widens the columns that cut their title or a row in sight (columns never narrow here); the
// grids made above do it by themselves when their rows change or scroll.
void fitColumnsToRows(QTableView* grid);
QLabel* makeTitleBar(const QString& text, QWidget* parent);
// Makes model row `row` the grid's current and only selected row, scrolled into view, without
// the grid's selection signals; -1 clears the selection.
void showCurrentRow(QTableView* grid, int row);

} // namespace ui
