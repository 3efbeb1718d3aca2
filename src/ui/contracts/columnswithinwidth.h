#pragma once
// ColumnsWithinWidth: sizes the columns of a register grid with a banded header so that all of
// them show within the grid's width, titles, bands and the rows in sight whole. When the columns
// do not fit with their titles on one line, the titles wider than their column's rows are broken
// over two lines; only a grid too narrow even so scrolls. A column keeps the width of the widest
// row it has shown until the rows are loaded again, so that it does not jump while scrolling.
// It decides widths only: the rows, their order and the selection stay the grid's.

#include <QList>
#include <QObject>

class QTableView;
class QWidget;

namespace ui {

class BandedHeader;

class ColumnsWithinWidth : public QObject {
    Q_OBJECT
public:
    // Watches `grid` (whose header is a BandedHeader) from then on; owned by the grid.
    explicit ColumnsWithinWidth(QTableView* grid);

    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitOnce();
    // The widths of the columns with the titles of `wrapped` on two lines, each band whole.
    QList<int> widthsWith(const QList<bool>& wrapped) const;

    QTableView* m_grid;
    BandedHeader* m_header;
    QWidget* m_viewport; // the grid's, watched for its resizes
    QList<int> m_rows;   // the widest row each column has shown
    bool m_fitting = false;
    bool m_again = false; // the grid changed its size while fitting
};

} // namespace ui
