/*
 * Runs a small always-on-top window through a cycle of showing, stepping and hiding. The caller's
 * work keeps the event loop from running, so each of these steps processes the pending events
 * itself to get the change painted. Between showing and hiding, the window that was active stays
 * disabled and is held by a guarded pointer, which turns null if that window is destroyed
 * meanwhile.
 */
#include "ui/app/tcontor.h"

#include "ui/app/cylinderbar.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace ui {

namespace {
constexpr int ClientWidth = 323;
constexpr int ClientHeight = 65;
constexpr int GradientSteps = 32;
const QColor CentreColour(172, 184, 204); // 13416620
const QColor EdgeColour(82, 102, 135);    // 8873554
} // namespace

TContor::TContor(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Contor"));
    setFixedSize(ClientWidth, ClientHeight);
    setCursor(Qt::WaitCursor);
    // paintEvent() fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_descr = new QLabel(this);
    m_descr->setObjectName(QStringLiteral("Descr"));
    m_descr->move(16, 12);
    QFont f = m_descr->font();
    f.setBold(true);
    m_descr->setFont(f);
    QPalette pal = m_descr->palette();
    pal.setColor(QPalette::WindowText, QColor(16, 24, 48));
    m_descr->setPalette(pal);

    m_bar = new CylinderBar(this);
    m_bar->setObjectName(QStringLiteral("Bar"));
    m_bar->setGeometry(14, 28, 300, 24);
    m_bar->setRange(0, 100);
}

void TContor::setDescription(const QString& text) {
    m_descr->setText(text);
    m_descr->adjustSize();
}

QString TContor::description() const {
    return m_descr->text();
}

void TContor::pump() {
    QCoreApplication::processEvents();
}

void TContor::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TContor::ShowProgress() {
    // Comes before the visibility test, so a nested call restarts the bar yet leaves the
    // remembered window alone.
    m_bar->setValue(0);
    pump();
    if (isVisible())
        return;
    QWidget* active = QApplication::activeWindow();
    if (active == this)
        active = nullptr;
    m_remembered = active;
    if (m_remembered) {
        m_remembered->setEnabled(false);
        m_remembered->setCursor(Qt::WaitCursor);
    }
    centreOnScreen();
    show();
    raise();
    pump();
}

void TContor::StepProgress() {
    // At the maximum nothing changes and no events are processed: with 0 to 100, a 101st step does
    // nothing.
    if (m_bar->value() < m_bar->maximum()) {
        m_bar->setValue(m_bar->value() + 1);
        pump();
    }
}

void TContor::HideProgress() {
    if (!isVisible())
        return;
    hide();
    pump();
    if (QWidget* w = m_remembered.data()) {
        // Enabled before it is activated, since a disabled window cannot take the focus.
        w->setEnabled(true);
        w->unsetCursor();
        if (w->isVisible()) {
            w->activateWindow();
            w->setFocus(Qt::OtherFocusReason);
        }
    }
    pump();
    m_remembered = nullptr;
}

void TContor::paintEvent(QPaintEvent*) {
    // Centre to the edges in 32 bands: light in the middle, darker towards left and right.
    QPainter p(this);
    QLinearGradient g(QPointF(0, 0), QPointF(width(), 0));
    for (int i = 0; i < GradientSteps; ++i) {
        const qreal t = qreal(i) / (GradientSteps - 1);
        const QColor c = QColor::fromRgbF(
            CentreColour.redF() + (EdgeColour.redF() - CentreColour.redF()) * t,
            CentreColour.greenF() + (EdgeColour.greenF() - CentreColour.greenF()) * t,
            CentreColour.blueF() + (EdgeColour.blueF() - CentreColour.blueF()) * t);
        const qreal inner = qreal(i) / GradientSteps / 2.0;
        // Band 0 runs from 0 to just under 1/64 on either side of the middle. Taking off 1e-6
        // keeps its last stop apart from the first stop of band 1, which would otherwise replace
        // it and blur the edge between them.
        const qreal outer = qMin(0.5, qreal(i + 1) / GradientSteps / 2.0 - 1e-6);
        g.setColorAt(0.5 + inner, c);
        g.setColorAt(0.5 + outer, c);
        g.setColorAt(0.5 - inner, c);
        g.setColorAt(0.5 - outer, c);
    }
    p.fillRect(rect(), g);
    p.setPen(QColor(50, 64, 90));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace ui
