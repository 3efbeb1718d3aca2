/*
 * Paints a horizontal header in two layers. The base paint event first draws the sections through
 * paintSection, which keeps a banded column's title in the lower half; paintEvent then lays the
 * band cells over the free upper half. Both ask bandOf for a column's band and both split the
 * height in two, so the two splits must stay the same.
 */
#include "ui/widgets/bandedheader.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace ui {

BandedHeader::BandedHeader(int bandRole, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_bandRole(bandRole) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QString BandedHeader::bandOf(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, m_bandRole).toString()
                   : QString();
}

QSize BandedHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // Two lines of text plus 12 pixels of room: a font 16 high gives 2 * 16 + 12 = 44, so bands
    // and titles get 22 each.
    s.setHeight(2 * fontMetrics().height() + 12);
    return s;
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The title takes the lower half; a column without a band takes the whole height.
    const bool banded = !bandOf(logicalIndex).isEmpty();
    QRect titleRect = rect;
    if (banded)
        titleRect.setTop(rect.top() + rect.height() / 2);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = titleRect;
    opt.section = logicalIndex;
    opt.text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    opt.textAlignment = Qt::AlignCenter;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

void BandedHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    if (!model())
        return;
    QPainter painter(viewport());
    const int half = height() / 2;
    // Adjacent visible columns with the same band share one band cell.
    for (int v = 0; v < count();) {
        const int logical = logicalIndex(v);
        const QString band = bandOf(logical);
        int last = v;
        // The walk goes by visual index, so columns group as they stand on screen. Bands A, A, B
        // give v = 0 with last = 1, then v = 2; a column without a band is stepped over alone.
        while (last + 1 < count() && !band.isEmpty() && bandOf(logicalIndex(last + 1)) == band)
            ++last;
        if (!band.isEmpty()) {
            const int x = sectionViewportPosition(logical);
            const int right =
                sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = QRect(x, 0, right - x, half);
            opt.text = band;
            opt.textAlignment = Qt::AlignCenter;
            opt.position = QStyleOptionHeader::Middle;
            QFont bold = font();
            bold.setBold(true);
            painter.setFont(bold);
            // CE_HeaderSection draws the cell without its text, so the bold title is drawn
            // separately below.
            style()->drawControl(QStyle::CE_HeaderSection, &opt, &painter, this);
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(opt.rect, Qt::AlignCenter, band);
        }
        v = last + 1;
    }
}

} // namespace ui
