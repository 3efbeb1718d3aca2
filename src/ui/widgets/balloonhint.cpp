#include "ui/widgets/balloonhint.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace ui {

namespace {
constexpr int TailHeight = 12;
constexpr int TailOffset = BalloonHint::TipOffset;
constexpr qreal Radius = 7.0;
constexpr qreal Shadow = 1.5;

// The balloon's outline in a widget of `size`: the rounded body and the tail above it, the
// shadow left out.
QPainterPath outline(const QSize& size) {
    const QRectF body = QRectF(QPointF(0, 0), QSizeF(size))
                            .adjusted(0.5, TailHeight + 0.5, -Shadow - 0.5, -Shadow - 0.5);
    QPainterPath shape;
    shape.addRoundedRect(body, Radius, Radius);
    QPainterPath tail;
    tail.moveTo(TailOffset + 0.5, 0.5);
    tail.lineTo(TailOffset + 16.0, body.top() + 1);
    tail.lineTo(TailOffset + 3.0, body.top() + 1);
    tail.closeSubpath();
    return shape.united(tail);
}
} // namespace

BalloonHint::BalloonHint(const QPixmap& picture, const QString& title, const QString& text,
                         int width, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* icon = new QLabel(this);
    icon->setPixmap(picture);
    icon->setAlignment(Qt::AlignTop);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("HintTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("HintText"));
    m_text->setWordWrap(true);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    m_title->setPalette(pal);
    m_text->setPalette(pal);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, TailHeight + 8, 10, 9);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_text, 1, 1);
    grid->setColumnStretch(1, 1);

    setFixedWidth(width);
    setFixedHeight(grid->heightForWidth(width) > 0 ? grid->heightForWidth(width)
                                                   : sizeHint().height());
    // The window takes the balloon's own shape, shadow included: without a compositor a
    // translucent window would show black where the balloon leaves it empty.
    const QPainterPath shape = outline(size());
    const QPolygon body = shape.toFillPolygon().toPolygon();
    setMask(QRegion(body).united(QRegion(body.translated(int(Shadow + 0.5), int(Shadow + 0.5)))));
}

QString BalloonHint::title() const {
    return m_title->text();
}
QString BalloonHint::text() const {
    return m_text->text();
}

void BalloonHint::popUp(const QPoint& anchor, int milliseconds) {
    move(anchor - QPoint(TailOffset, 0));
    show();
    raise();
    auto* timer = new QTimer(this); // a child, so that tests can see how long is left
    timer->setObjectName(QStringLiteral("HintTimer"));
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &QWidget::close);
    timer->start(milliseconds);
}

void BalloonHint::mousePressEvent(QMouseEvent*) {
    close();
}

void BalloonHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Every pixel inside the mask is painted: the shadow is opaque grey, not a see-through one.
    p.fillRect(rect(), QColor(150, 150, 150));
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline(size());
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    p.setBrush(Qt::white);
    p.drawPath(shape);
}

} // namespace ui
