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
} // namespace

BalloonHint::BalloonHint(const QPixmap& picture, const QString& title, const QString& text,
                         int width, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground);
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
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(1.5, TailHeight + 0.5, -1.5, -1.5);
    QPainterPath shape;
    shape.addRoundedRect(body, Radius, Radius);
    QPainterPath tail;
    tail.moveTo(TailOffset + 0.5, 0.5);
    tail.lineTo(TailOffset + 16.0, body.top() + 1);
    tail.lineTo(TailOffset + 3.0, body.top() + 1);
    tail.closeSubpath();
    shape = shape.united(tail);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawPath(shape.translated(1.5, 1.5));
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    p.setBrush(Qt::white);
    p.drawPath(shape);
}

} // namespace ui
