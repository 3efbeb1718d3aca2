/*
 * Draws the message pictures into a transparent square pixmap. The drawing function picks one
 * painter by icon; the error, information and question painters lay a shaded disc and put their
 * sign over it, while the warning builds its own triangle. Measures are mostly fractions of the
 * square's side, so the shapes scale with the requested size. Each painter sets the pen and brush
 * it needs, since the painter object keeps whatever the step before left in it.
 */
#include "ui/widgets/messageicons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace ui {

namespace {

struct Palette {
    QColor light;
    QColor dark;
    QColor rim;
};

// A glossy disc: radial body, darker rim, a soft highlight in the upper half.
void paintDisc(QPainter& p, const QRectF& r, const Palette& c) {
    // The gradient's centre sits up and left of the disc's, so the light seems to fall from there.
    QRadialGradient body(r.center() - QPointF(r.width() * 0.15, r.height() * 0.2), r.width() * 0.7);
    body.setColorAt(0.0, c.light);
    body.setColorAt(1.0, c.dark);
    p.setPen(QPen(c.rim, r.width() / 24.0));
    p.setBrush(body);
    p.drawEllipse(r);

    // The highlight covers 18% to 82% of the width and fades to nothing at its lower edge, so no
    // border shows.
    QRectF gloss(r.left() + r.width() * 0.18, r.top() + r.height() * 0.06, r.width() * 0.64,
                 r.height() * 0.42);
    QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, 150));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(gloss);
}

void paintGlyph(QPainter& p, const QRectF& r, const QString& glyph, const QColor& colour,
                qreal scale, qreal dy = 0.0) {
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setBold(true);
    // Qt needs a pixel size above zero, hence the floor of 6; a 24 pixel square at scale 0.72
    // gives 17.
    f.setPixelSize(qMax(6, int(r.height() * scale)));
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r.translated(0, r.height() * dy), Qt::AlignCenter, glyph);
}

void paintWarning(QPainter& p, const QRectF& r) {
    const qreal w = r.width();
    QPainterPath tri;
    tri.moveTo(r.center().x(), r.top() + w * 0.06);
    tri.lineTo(r.right() - w * 0.03, r.bottom() - w * 0.08);
    tri.lineTo(r.left() + w * 0.03, r.bottom() - w * 0.08);
    tri.closeSubpath();
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0.0, QColor(255, 236, 130));
    body.setColorAt(1.0, QColor(232, 168, 16));
    p.setPen(QPen(QColor(150, 96, 0), w / 20.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(body);
    p.drawPath(tri);

    // The exclamation mark: a tapered bar and a dot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 10));
    const qreal cx = r.center().x();
    QPainterPath bar;
    // The bar narrows from 13% of the side to 7% and ends at 66%; the dot spans 71.5% to 82.5%,
    // which leaves a gap between them.
    bar.moveTo(cx - w * 0.065, r.top() + w * 0.33);
    bar.lineTo(cx + w * 0.065, r.top() + w * 0.33);
    bar.lineTo(cx + w * 0.035, r.top() + w * 0.66);
    bar.lineTo(cx - w * 0.035, r.top() + w * 0.66);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QPointF(cx, r.top() + w * 0.77), w * 0.055, w * 0.055);
}

void paintError(QPainter& p, const QRectF& r) {
    // The inset leaves room for the outer half of the rim: at size 24 the disc is 22 wide and its
    // pen about 0.9.
    paintDisc(p, r.adjusted(1, 1, -1, -1),
              {QColor(255, 120, 110), QColor(190, 20, 20), QColor(120, 0, 0)});
    const qreal w = r.width();
    QPen cross(Qt::white, w * 0.11, Qt::SolidLine, Qt::RoundCap);
    p.setPen(cross);
    const QPointF c = r.center();
    // Half the extent of each stroke: at size 24 it is 4.32, so the cross runs from 7.68 to 16.32
    // before its round caps.
    const qreal d = w * 0.18;
    p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
    p.drawLine(c + QPointF(d, -d), c + QPointF(-d, d));
}

void paintInformation(QPainter& p, const QRectF& r) {
    paintDisc(p, r.adjusted(1, 1, -1, -1),
              {QColor(120, 170, 255), QColor(20, 60, 190), QColor(10, 30, 120)});
    const qreal w = r.width();
    const qreal cx = r.center().x();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(cx, r.top() + w * 0.27), w * 0.075, w * 0.075);
    p.drawRoundedRect(QRectF(cx - w * 0.065, r.top() + w * 0.41, w * 0.13, w * 0.36), w * 0.03,
                      w * 0.03);
}

void paintQuestion(QPainter& p, const QRectF& r) {
    paintDisc(p, r.adjusted(1, 1, -1, -1),
              {QColor(140, 200, 255), QColor(30, 90, 170), QColor(15, 50, 110)});
    paintGlyph(p, r, QStringLiteral("?"), Qt::white, 0.72, 0.02);
}

} // namespace

// Kind 1 and any number not listed give the error picture.
MessageIcon iconForKind(int kind) {
    switch (kind) {
    case 0:
        return MessageIcon::Warning;
    case 2:
        return MessageIcon::Information;
    case 3:
        return MessageIcon::Question;
    default:
        return MessageIcon::Error;
    }
}

QPixmap drawMessageIcon(MessageIcon icon, int size, qreal dpr) {
    // The pixmap holds device pixels while the painters work in logical ones: size 24 at ratio 1.5
    // makes 36 by 36 pixels, still drawn as 0 to 24.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(0, 0, size, size);
    switch (icon) {
    case MessageIcon::Warning:
        paintWarning(p, r);
        break;
    case MessageIcon::Information:
        paintInformation(p, r);
        break;
    case MessageIcon::Question:
        paintQuestion(p, r);
        break;
    case MessageIcon::Error:
        paintError(p, r);
        break;
    }
    return pm;
}

} // namespace ui
