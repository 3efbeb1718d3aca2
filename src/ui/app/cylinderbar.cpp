/*
 * Draws a progress bar as a glass cylinder, layer by layer from the back: grey trough, green fill,
 * highlight, rim and percentage. The base class paints nothing here, so the platform style has no
 * part in the look. The fill and percentText each work out the share from minimum, maximum and
 * value, and must stay in agreement.
 */
#include "ui/app/cylinderbar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ui {

CylinderBar::CylinderBar(QWidget* parent)
    : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
}

QString CylinderBar::percentText() const {
    // Widened to 64 bits before subtracting, since the span of two ints and the product with 100
    // can overflow an int.
    const qint64 span = qint64(maximum()) - minimum();
    const qint64 done = qint64(value()) - minimum();
    // Rounds down, so 2 of 3 gives 66 and 100 appears only at the maximum. An empty range gives 0,
    // as does a value below the minimum, which reset() leaves behind.
    const int percent = span <= 0 ? 0 : int(qBound(qint64(0), done * 100 / span, qint64(100)));
    return QString::number(percent) + u'%';
}

void CylinderBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the one-pixel rim falls on whole pixels and is not cut off at
    // the edge.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = outer.height() / 2.0;

    // The empty glass: a vertical grey gradient, darker at the rims.
    QLinearGradient trough(outer.topLeft(), outer.bottomLeft());
    trough.setColorAt(0.0, QColor(150, 156, 166));
    trough.setColorAt(0.35, QColor(236, 238, 242));
    trough.setColorAt(0.7, QColor(205, 209, 216));
    trough.setColorAt(1.0, QColor(120, 126, 138));
    QPainterPath shape;
    shape.addRoundedRect(outer, radius, radius);
    p.fillPath(shape, trough);

    // The filled part: the same cylinder shading in green, clipped to the glass.
    const qint64 span = qint64(maximum()) - minimum();
    const qreal fraction =
        span <= 0 ? 0.0 : qBound(0.0, qreal(qint64(value()) - minimum()) / qreal(span), 1.0);
    if (fraction > 0.0) {
        QRectF filled = outer;
        // Never narrower than it is high, which keeps both ends round: in a glass of 200 by 20, 5
        // percent would be 10 wide and is drawn 20 wide.
        filled.setWidth(qMax(outer.height(), outer.width() * fraction));
        QPainterPath fill;
        fill.addRoundedRect(filled, radius, radius);
        QLinearGradient body(outer.topLeft(), outer.bottomLeft());
        body.setColorAt(0.0, QColor(18, 96, 40));
        body.setColorAt(0.3, QColor(150, 232, 140));
        body.setColorAt(0.55, QColor(58, 178, 70));
        body.setColorAt(1.0, QColor(14, 78, 30));
        p.save();
        // Keeps the fill within the rounded ends of the glass.
        p.setClipPath(shape);
        p.fillPath(fill, body);
        p.restore();
    }

    // A highlight along the top, then the rim.
    QRectF gloss = outer.adjusted(radius * 0.6, 2, -radius * 0.6, -outer.height() * 0.55);
    QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, 170));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    QPainterPath glossPath;
    glossPath.addRoundedRect(gloss, gloss.height() / 2, gloss.height() / 2);
    p.fillPath(glossPath, shine);
    p.setPen(QPen(QColor(70, 76, 88), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    if (isTextVisible()) {
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        const QString text = percentText();
        // A light copy one pixel down and right goes first, so the dark text stays readable over
        // both the grey and the green.
        p.setPen(QColor(255, 255, 255, 200));
        p.drawText(outer.translated(1, 1), Qt::AlignCenter, text);
        p.setPen(QColor(20, 30, 40));
        p.drawText(outer, Qt::AlignCenter, text);
    }
}

} // namespace ui
