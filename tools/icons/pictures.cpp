/*
 * Paints the toolbar pictures and the program icon from vector shapes. drawPicture makes a
 * transparent image, scales the painter from the 64-unit grid to the image's pixels and hands it
 * to one drawing function. Those functions paint back to front, a shadow before the shape that
 * casts it and details last, so the order of calls decides what covers what. Pen and brush belong
 * to the shared painter and stay set until replaced.
 */
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// Every picture is drawn on a 64 x 64 grid and scaled to the size asked for.
constexpr qreal Grid = 64.0;

// The limits are grid coordinates, not fractions of the shape, so they should match the top and
// bottom of what is filled; outside them the end colours simply continue.
QLinearGradient vertical(qreal top, qreal bottom, const QColor& a, const QColor& b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// Call it before drawing the shape itself, which then covers all but the offset edge. The save and
// restore pair leaves the caller's pen and brush as they were.
void shadow(QPainter& p, const QPainterPath& path) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawPath(path.translated(1.6, 2.0));
    p.restore();
}

void drawContracts(QPainter& p) {
    QPainterPath paper;
    paper.moveTo(12, 4);
    paper.lineTo(40, 4);
    paper.lineTo(52, 16);
    paper.lineTo(52, 60);
    paper.lineTo(12, 60);
    paper.closeSubpath();
    shadow(p, paper);
    p.setPen(QPen(QColor(90, 104, 128), 1.4));
    p.setBrush(vertical(4, 60, QColor(255, 255, 255), QColor(222, 228, 238)));
    p.drawPath(paper);
    // The triangle fills in under the cut corner, sharing the points (40, 4) and (52, 16) with the
    // paper, and is outlined with the pen still set for the paper.
    QPainterPath fold;
    fold.moveTo(40, 4);
    fold.lineTo(40, 16);
    fold.lineTo(52, 16);
    fold.closeSubpath();
    p.setBrush(vertical(4, 16, QColor(200, 208, 222), QColor(240, 243, 248)));
    p.drawPath(fold);
    // Lines of text.
    p.setPen(QPen(QColor(110, 130, 170), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 12), QPointF(34, 12));
    // Rows fall at y = 22, 28, 34, 40 and 46. The last stops at x = 32, short of the seal, whose
    // left edge is at 46 - 11 = 35; the seal is painted later and covers part of the row above.
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(18, 22 + i * 6), QPointF(i == 4 ? 32 : 46, 22 + i * 6));
    // The seal of the commune: a green stamp with a wheat ear.
    QRadialGradient seal(QPointF(44, 50), 12);
    seal.setColorAt(0, QColor(120, 200, 90));
    seal.setColorAt(1, QColor(30, 120, 40));
    p.setPen(QPen(QColor(20, 80, 30), 1.2));
    p.setBrush(seal);
    p.drawEllipse(QPointF(46, 50), 11, 11);
    p.setPen(QPen(QColor(250, 230, 120), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(46, 57), QPointF(46, 43));
    p.setBrush(QColor(250, 230, 120));
    p.setPen(Qt::NoPen);
    // Three pairs of grains at y = 46, 49.4 and 52.8, each 2.4 units to either side of the stalk
    // at x = 46.
    for (int i = 0; i < 3; ++i) {
        p.drawEllipse(QPointF(43.6, 46 + i * 3.4), 2.0, 1.2);
        p.drawEllipse(QPointF(48.4, 46 + i * 3.4), 2.0, 1.2);
    }
    p.drawEllipse(QPointF(46, 43), 1.3, 2.0);
}

void drawReports(QPainter& p) {
    QPainterPath board;
    board.addRoundedRect(QRectF(5, 8, 54, 48), 5, 5);
    shadow(p, board);
    p.setPen(QPen(QColor(80, 90, 110), 1.4));
    p.setBrush(vertical(8, 56, QColor(255, 255, 255), QColor(226, 232, 242)));
    p.drawPath(board);
    // Grid lines.
    p.setPen(QPen(QColor(200, 208, 222), 1.0));
    for (int y = 20; y <= 44; y += 8)
        p.drawLine(QPointF(12, y), QPointF(53, y));
    // y grows downwards, so a smaller top means a taller bar: with the base at 50, the tops 34, 22
    // and 28 give heights of 16, 28 and 22.
    const struct {
        qreal x, top;
        QColor light, dark;
    } bars[] = {{14, 34, QColor(120, 180, 255), QColor(30, 80, 190)},
                {26, 22, QColor(130, 220, 120), QColor(30, 130, 50)},
                {38, 28, QColor(255, 200, 100), QColor(210, 110, 20)}};
    for (const auto& b : bars) {
        QLinearGradient g(b.x, 0, b.x + 9, 0);
        g.setColorAt(0, b.light);
        g.setColorAt(1, b.dark);
        p.setPen(QPen(b.dark.darker(130), 1.0));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(b.x, b.top, 9, 50 - b.top), 1.5, 1.5);
    }
    // Drawn after the bars so that it covers their bottom edges, which lie on the same y = 50.
    p.setPen(QPen(QColor(60, 70, 90), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 50), QPointF(54, 50));
    // A trend line across the bars.
    p.setPen(QPen(QColor(200, 30, 40), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath fills open paths too, so without this the area under the trend line would take the
    // gradient of the last bar.
    p.setBrush(Qt::NoBrush);
    QPainterPath trend;
    trend.moveTo(16, 30);
    trend.lineTo(30, 17);
    trend.lineTo(42, 23);
    trend.lineTo(52, 13);
    p.drawPath(trend);
}

// Each tooth takes four points, two on the outer radius and two on the inner. With 9 teeth there
// are 36 points 10 degrees apart: 0 and 10 degrees lie on the outer circle, 20 and 30 on the
// inner, and the next tooth starts at 40.
QPainterPath gearPath(QPointF c, qreal outer, qreal inner, int teeth) {
    QPainterPath path;
    const int points = teeth * 4;
    for (int i = 0; i < points; ++i) {
        const qreal a = 2 * M_PI * i / points;
        const qreal r = (i % 4 < 2) ? outer : inner;
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, inner * 0.42, inner * 0.42);
    // The hole is cut out of the path instead of painted over, so whatever was drawn behind the
    // gear shows through it.
    return path.subtracted(hole);
}

void drawUtilities(QPainter& p) {
    // A database cylinder behind a steel gear.
    const QRectF body(6, 12, 30, 40);
    QLinearGradient side(body.left(), 0, body.right(), 0);
    side.setColorAt(0, QColor(60, 110, 190));
    side.setColorAt(0.4, QColor(150, 195, 250));
    side.setColorAt(1, QColor(40, 80, 160));
    QPainterPath cyl;
    cyl.moveTo(body.left(), body.top() + 5);
    cyl.lineTo(body.left(), body.bottom() - 5);
    // The arc starts at the left (180 degrees) and sweeps 180 counter-clockwise, which in Qt
    // passes through the bottom, to end on the right side. It is the lower half of an ellipse 10
    // high, hence the 5-unit insets of the straight sides.
    cyl.arcTo(QRectF(body.left(), body.bottom() - 10, body.width(), 10), 180, 180);
    cyl.lineTo(body.right(), body.top() + 5);
    cyl.closeSubpath();
    shadow(p, cyl);
    p.setPen(QPen(QColor(30, 60, 120), 1.2));
    p.setBrush(side);
    p.drawPath(cyl);
    p.setBrush(QColor(0, 0, 0, 0));
    // drawArc counts in sixteenths of a degree, unlike arcTo, hence the factor 16. Each band is
    // the lower half of an ellipse, parallel to the rounded bottom.
    for (qreal y : {25.0, 38.0})
        p.drawArc(QRectF(body.left(), y - 5, body.width(), 10), 180 * 16, 180 * 16);
    p.setBrush(vertical(12, 22, QColor(190, 220, 255), QColor(110, 160, 230)));
    p.drawEllipse(QRectF(body.left(), body.top(), body.width(), 10));

    const QPainterPath gear = gearPath(QPointF(42, 42), 19, 14, 9);
    shadow(p, gear);
    // The centre lies up and to the left of the gear's own (42, 42), so the light seems to come
    // from there.
    QRadialGradient steel(QPointF(38, 36), 24);
    steel.setColorAt(0, QColor(245, 245, 248));
    steel.setColorAt(0.6, QColor(170, 176, 186));
    steel.setColorAt(1, QColor(100, 106, 118));
    p.setPen(QPen(QColor(60, 64, 74), 1.3));
    p.setBrush(steel);
    p.drawPath(gear);
}

// The shackle is painted first and the body over it, which hides the ends of the legs that reach
// below y = 28.
void drawPadlock(QPainter& p, bool open) {
    // The shackle: a thick steel arc, lifted and turned aside when open.
    p.save();
    // Points go through these calls from last to first: (44, 36) moves to the origin, the shackle
    // turns 28 degrees counter-clockwise, and that point lands at (44, 28). The right leg's end
    // (44, 32) comes to about (42.1, 24.5), clear of the body, while the left one stays behind it.
    if (open) {
        p.translate(44, 28);
        p.rotate(-28);
        p.translate(-44, -36);
    }
    QPainterPath shackle;
    shackle.moveTo(20, 32);
    shackle.lineTo(20, 20);
    // The negative sweep runs clockwise from the left side over the top to the right.
    shackle.arcTo(QRectF(20, 6, 24, 26), 180, -180);
    shackle.lineTo(44, 32);
    QPen steel(QColor(120, 126, 138), 7.0, Qt::SolidLine, Qt::FlatCap);
    p.setPen(steel);
    p.setBrush(Qt::NoBrush);
    p.drawPath(shackle);
    // The same path again, thinner and shifted up and left, makes a shine on the steel.
    p.setPen(QPen(QColor(225, 228, 235), 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(shackle.translated(-1.2, -0.6));
    // Also drops the rotation, so the body stays upright when the shackle is open.
    p.restore();

    QPainterPath body;
    body.addRoundedRect(QRectF(10, 28, 44, 32), 6, 6);
    shadow(p, body);
    QLinearGradient gold(0, 28, 0, 60);
    if (open) {
        gold.setColorAt(0, QColor(160, 235, 140));
        gold.setColorAt(0.45, QColor(60, 170, 60));
        gold.setColorAt(1, QColor(25, 105, 35));
    } else {
        gold.setColorAt(0, QColor(255, 230, 130));
        gold.setColorAt(0.45, QColor(225, 165, 30));
        gold.setColorAt(1, QColor(160, 100, 10));
    }
    p.setPen(QPen(open ? QColor(20, 80, 25) : QColor(120, 70, 0), 1.4));
    p.setBrush(gold);
    p.drawPath(body);
    // Keyhole.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 20, 220));
    p.drawEllipse(QPointF(32, 41), 4, 4);
    QPainterPath slot;
    slot.moveTo(30, 43);
    slot.lineTo(34, 43);
    slot.lineTo(35, 52);
    slot.lineTo(29, 52);
    slot.closeSubpath();
    p.drawPath(slot);
    // Highlight along the top of the body.
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(QRectF(13, 30, 38, 7), 3, 3);
}

void drawExit(QPainter& p) {
    // An open door in its frame and a red arrow leaving through it.
    p.setPen(QPen(QColor(90, 60, 30), 1.4));
    p.setBrush(vertical(4, 60, QColor(90, 90, 100), QColor(40, 40, 50)));
    p.drawRect(QRectF(14, 6, 30, 52));
    // The leaf is hinged on the frame's left side, and its free edge at x = 32 reaches below the
    // frame, which makes it look swung towards the viewer.
    QPainterPath door;
    door.moveTo(14, 6);
    door.lineTo(32, 12);
    door.lineTo(32, 62);
    door.lineTo(14, 58);
    door.closeSubpath();
    shadow(p, door);
    QLinearGradient wood(14, 0, 32, 0);
    wood.setColorAt(0, QColor(230, 170, 100));
    wood.setColorAt(1, QColor(150, 90, 40));
    p.setBrush(wood);
    p.drawPath(door);
    p.setBrush(QColor(250, 220, 120));
    p.setPen(QPen(QColor(120, 90, 20), 0.8));
    p.drawEllipse(QPointF(28, 36), 1.8, 1.8);

    // The shaft is 10 units high, the head 26, and the tip at x = 60 passes the frame's right edge
    // at 44.
    QPainterPath arrow;
    arrow.moveTo(30, 28);
    arrow.lineTo(46, 28);
    arrow.lineTo(46, 20);
    arrow.lineTo(60, 33);
    arrow.lineTo(46, 46);
    arrow.lineTo(46, 38);
    arrow.lineTo(30, 38);
    arrow.closeSubpath();
    shadow(p, arrow);
    p.setPen(QPen(QColor(130, 10, 10), 1.3, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(vertical(20, 46, QColor(255, 120, 100), QColor(190, 20, 20)));
    p.drawPath(arrow);
}

void drawProgramIcon(QPainter& p) {
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // Confines the sky, sun, fields and furrows to the rounded tile; several of them run past its
    // edge.
    p.setClipPath(tile);
    // Sky and sun.
    p.fillRect(QRectF(0, 0, 64, 64), vertical(0, 30, QColor(110, 175, 240), QColor(205, 232, 252)));
    QRadialGradient sun(QPointF(46, 16), 9);
    sun.setColorAt(0, QColor(255, 250, 200));
    sun.setColorAt(0.7, QColor(255, 210, 60));
    // Zero alpha at radius 9 fades the sun out inside the ellipse of radius 10, so no hard rim
    // shows.
    sun.setColorAt(1, QColor(255, 180, 40, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(46, 16), 10, 10);
    // Two fields in perspective with their furrows converging on the horizon.
    QPainterPath left;
    left.moveTo(0, 30);
    left.lineTo(34, 30);
    left.lineTo(24, 64);
    left.lineTo(0, 64);
    left.closeSubpath();
    p.setBrush(vertical(30, 64, QColor(120, 190, 70), QColor(40, 120, 30)));
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(34, 30);
    right.lineTo(64, 30);
    right.lineTo(64, 64);
    right.lineTo(24, 64);
    right.closeSubpath();
    p.setBrush(vertical(30, 64, QColor(240, 210, 110), QColor(190, 140, 40)));
    p.drawPath(right);
    p.setPen(QPen(QColor(0, 0, 0, 50), 1.2));
    // Furrows stand 1.5 units apart on the horizon and 11 at the bottom. For i = 0 the line is
    // vertical at x = 32; for i = 8 it runs from x = 44 to x = 120, where the clip cuts it.
    for (int i = -4; i <= 8; ++i)
        p.drawLine(QPointF(32 + i * 1.5, 30), QPointF(32 + i * 11.0, 64));
    // The outline is centred on the tile's edge, so with the clip still on its outer half would be
    // lost.
    p.setClipping(false);
    p.setPen(QPen(QColor(30, 70, 40), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tile);
    // A contract sheet in the corner.
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(6, 8, 20, 26), 2, 2);
    shadow(p, sheet);
    p.setPen(QPen(QColor(80, 90, 110), 1.0));
    p.setBrush(vertical(8, 34, Qt::white, QColor(225, 230, 240)));
    p.drawPath(sheet);
    p.setPen(QPen(QColor(110, 130, 170), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(10, 14 + i * 5), QPointF(i == 3 ? 17 : 22, 14 + i * 5));
}

} // namespace

QImage drawPicture(Picture picture, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before shapes with soft edges are
    // blended onto it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale too: at size 16 the factor is 0.25, and a 1.4-unit outline becomes 0.35
    // pixels wide.
    p.scale(size / Grid, size / Grid);
    switch (picture) {
    case Picture::Contracts:
        drawContracts(p);
        break;
    case Picture::Reports:
        drawReports(p);
        break;
    case Picture::Utilities:
        drawUtilities(p);
        break;
    case Picture::AdminLocked:
        drawPadlock(p, false);
        break;
    case Picture::AdminUnlocked:
        drawPadlock(p, true);
        break;
    case Picture::Exit:
        drawExit(p);
        break;
    case Picture::ProgramIcon:
        drawProgramIcon(p);
        break;
    }
    return image;
}
