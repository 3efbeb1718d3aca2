#pragma once
// Pieces the register windows share: a read-only grid with whole-row selection, banded titles
// and alternating rows, and the title bar drawn above a grid.

class QAbstractItemModel;
class QLabel;
class QString;
class QTableView;
class QWidget;

namespace ui {

QTableView* makeRegisterGrid(const char* objectName, QAbstractItemModel* model, QWidget* parent);
QLabel* makeTitleBar(const QString& text, QWidget* parent);

} // namespace ui
