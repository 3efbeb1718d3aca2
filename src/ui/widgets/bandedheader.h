#pragma once
// BandedHeader: a grid's column header with bands: titles of groups of adjacent columns drawn
// in a row above their column titles (the model gives each column's band through its BandRole).

#include <QHeaderView>

namespace ui {

class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    BandedHeader(int bandRole, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QString bandOf(int logicalIndex) const;
    int m_bandRole;
};

} // namespace ui
