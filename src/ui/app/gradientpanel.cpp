#include "ui/app/gradientpanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui {

GradientPanel::GradientPanel(QWidget* parent)
    : QWidget(parent)
    , m_from(Qt::white)
    , m_to(Qt::gray) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientPanel::setColours(const QColor& from, const QColor& to) {
    m_from = from;
    m_to = to;
    update();
}

void GradientPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Right to left: `from` at the right edge. Each band gets a pair of equal stops so that the
    // fill shows the given number of colour steps.
    QLinearGradient g(QPointF(width(), 0), QPointF(0, 0));
    for (int i = 0; i < m_steps; ++i) {
        const qreal t = qreal(i) / (m_steps - 1);
        const QColor c = QColor::fromRgbF(m_from.redF() + (m_to.redF() - m_from.redF()) * t,
                                          m_from.greenF() + (m_to.greenF() - m_from.greenF()) * t,
                                          m_from.blueF() + (m_to.blueF() - m_from.blueF()) * t);
        g.setColorAt(qreal(i) / m_steps, c);
        g.setColorAt(qMin(1.0, (qreal(i + 1) / m_steps) - 1e-6), c);
    }
    p.fillRect(rect(), g);
}

} // namespace ui
