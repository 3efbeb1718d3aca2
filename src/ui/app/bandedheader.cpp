/*
 * Paints a header in two rows. The base class draws the sections, paintSection pushes those under
 * a band into the lower row, and paintEvent then draws the band titles across the upper one.
 * sizeHint doubles the height while there are bands, and the painting relies on rowHeight for the
 * same split, so these have to change together.
 */
#include "ui/app/bandedheader.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace ui {

BandedHeader::BandedHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    setDefaultAlignment(Qt::AlignCenter);
    setHighlightSections(false);
    setSectionsClickable(false);
}

void BandedHeader::setBands(const QList<Band>& bands) {
    m_bands = bands;
    // The size hint switches between one row and two, so the layout must ask for it again; a
    // repaint alone would keep the old height.
    updateGeometry();
    viewport()->update();
}

const BandedHeader::Band* BandedHeader::bandOf(int column) const {
    // Where bands overlap, the first in the list wins.
    for (const Band& b : m_bands)
        if (column >= b.firstColumn && column <= b.lastColumn)
            return &b;
    return nullptr;
}

int BandedHeader::rowHeight() const {
    // Names the base class on purpose: the override returns the doubled height, and the lower row
    // would then fill the whole header.
    return QHeaderView::sizeHint().height();
}

QSize BandedHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    if (!m_bands.isEmpty())
        s.setHeight(s.height() * 2);
    return s;
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!bandOf(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // Below its band, the column's own title takes the lower row.
    QRect lower = rect;
    // QRect::bottom() is the last row inside, hence the + 1: with bottom 47 and a row of 24, the
    // top becomes 24 and the height 24.
    lower.setTop(rect.bottom() - rowHeight() + 1);
    QHeaderView::paintSection(painter, lower, logicalIndex);
}

void BandedHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    if (m_bands.isEmpty() || count() == 0)
        return;
    // The base class has finished its own painting by now, so the bands land on top of it.
    QPainter painter(viewport());
    const int height = viewport()->height() - rowHeight();
    for (const Band& b : m_bands) {
        int left = -1;
        int right = -1;
        // The limit by count() allows a band to name columns the model does not have.
        for (int column = b.firstColumn; column <= b.lastColumn && column < count(); ++column) {
            if (isSectionHidden(column))
                continue;
            const int x = sectionViewportPosition(column);
            if (left < 0)
                left = x;
            right = x + sectionSize(column);
        }
        if (left < 0)
            continue;
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = QRect(left, 0, right - left, height);
        option.section = b.firstColumn;
        option.text = b.title;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        option.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        QFont bold = painter.font();
        bold.setBold(true);
        // Keeps the bold font and the pen out of the next band's drawing.
        painter.save();
        painter.setFont(bold);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(option.rect, Qt::AlignCenter, b.title);
        painter.restore();
    }
}

} // namespace ui
