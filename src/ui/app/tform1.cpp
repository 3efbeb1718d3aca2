/*
 * Builds and paints a borderless window of fixed size that stays in front while the program
 * starts. The constructor loads or draws the picture and prepares the labels, the bar and a
 * stopped timer; showSplash centres the window and starts that timer, whose timeout is left to
 * whoever takes it from timer(). Start-up then reports through the observer methods, which write
 * to the status label and the bar, until hideSplash takes the window away.
 */
#include "ui/app/tform1.h"

#include "app/startuptexts.h"
#include "store/environment.h"
#include "ui/app/cylinderbar.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

namespace ui {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Width = 399;
constexpr int Height = 193;

// The picture when the program carries none: a dawn sky over ploughed fields, the name and
// what the program keeps.
QPixmap drawnPicture() {
    QPixmap pixmap(Width, Height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(18, 42, 96));
    sky.setColorAt(0.65, QColor(92, 140, 200));
    sky.setColorAt(1, QColor(246, 214, 150));
    // A new QPixmap holds undefined pixels, so the sky fills all of it first. Below y = 120 the
    // gradient goes on in its last colour until the fields cover it.
    p.fillRect(pixmap.rect(), sky);

    QRadialGradient sun(300, 112, 70);
    sun.setColorAt(0, QColor(255, 236, 170, 230));
    sun.setColorAt(1, QColor(255, 236, 170, 0));
    // The glow has radius 70 around y = 112 but is cut off at y = 130. The first field's edge lies
    // no lower than y = 122, so it hides the cut.
    p.fillRect(QRect(200, 30, 199, 100), sun);

    // Fields in bands, each a little darker towards the viewer, with furrows.
    const QColor fields[] = {QColor(128, 160, 64), QColor(176, 150, 70), QColor(92, 132, 48),
                             QColor(120, 92, 52)};
    // The tops are 112, 132, 152 and 172, and each field reaches down to the bottom edge. The far
    // band must therefore be painted first, or it would cover the nearer ones.
    for (int band = 0; band < 4; ++band) {
        const int top = 112 + band * 20;
        QPainterPath field;
        field.moveTo(0, top + (band % 2 ? 6 : 0));
        field.cubicTo(130, top - 6, 260, top + 10, Width, top + (band % 2 ? 0 : 6));
        field.lineTo(Width, Height);
        field.lineTo(0, Height);
        field.closeSubpath();
        QLinearGradient shade(0, top, 0, Height);
        shade.setColorAt(0, fields[band].lighter(115));
        shade.setColorAt(1, fields[band].darker(140));
        p.fillPath(field, shade);
        p.setPen(QPen(fields[band].darker(125), 1));
        // The lines start 14 pixels apart at the bottom and end 9.8 apart at the top, which gives
        // the perspective. Starting at -200 and going past Width keeps both corners furrowed.
        for (int x = -200; x < Width + 200; x += 14)
            p.drawLine(QPointF(x, Height), QPointF(x * 0.7 + 60, top + 4));
    }

    QFont title(u"DejaVu Sans"_s, 30, QFont::Bold);
    p.setFont(title);
    // The dark copy, 2 pixels lower and to the right, goes first so that it lies under the white
    // name as its shadow.
    p.setPen(QColor(0, 0, 60, 140));
    p.drawText(QRect(18, 18, 300, 50), Qt::AlignLeft | Qt::AlignVCenter, u"Terragest"_s);
    p.setPen(Qt::white);
    p.drawText(QRect(16, 16, 300, 50), Qt::AlignLeft | Qt::AlignVCenter, u"Terragest"_s);
    QFont subtitle(u"DejaVu Sans"_s, 9);
    p.setFont(subtitle);
    p.setPen(QColor(235, 240, 255));
    p.drawText(QRect(18, 62, 300, 18), Qt::AlignLeft | Qt::AlignVCenter,
               u"Evidenta contractelor de arenda"_s);
    return pixmap;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(u"Form1"_s);
    setWindowTitle(QLatin1String(store::ProgramTitle));
    setFixedSize(Width, Height);
    setCursor(Qt::WaitCursor);

    m_picture = QPixmap(u":/models/splash.png"_s);
    if (m_picture.isNull())
        m_picture = drawnPicture();

    const QString version = u"ver. "_s + app::startup::VersionText;
    QFont versionFont(u"DejaVu Sans"_s, 10, QFont::Bold);
    // Sibling widgets stack in order of creation, so the navy label comes before the white one
    // that must lie over it.
    m_ver2 = new QLabel(version, this);
    m_ver2->setObjectName(u"Ver2"_s);
    m_ver1 = new QLabel(version, this);
    m_ver1->setObjectName(u"Ver1"_s);
    for (QLabel* label : {m_ver2, m_ver1}) {
        label->setFont(versionFont);
        label->setAttribute(Qt::WA_TranslucentBackground);
        // The move below reads the label's width, which is right only after this. A width of 60
        // puts the navy label at x = 399 - 60 - 14 = 325 and the white one at 323.
        label->adjustSize();
    }
    m_ver2->setStyleSheet(u"color: navy; background: transparent;"_s);
    m_ver1->setStyleSheet(u"color: white; background: transparent;"_s);
    m_ver2->move(Width - m_ver2->width() - 14, 24);
    m_ver1->move(m_ver2->x() - 2, m_ver2->y() - 2);

    m_status = new QLabel(QString(app::startup::StatusLoading), this);
    m_status->setObjectName(u"Label5"_s);
    m_status->setStyleSheet(u"color: white; background: transparent;"_s);
    m_status->setGeometry(10, Height - 44, Width - 20, 16);

    m_bar = new CylinderBar(this);
    m_bar->setObjectName(u"Bar1"_s);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setGeometry(8, Height - 24, Width - 16, 16);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer1"_s);
    m_timer->setInterval(1000);
    // One timeout for each start, so the work hung on it does not run again every second.
    m_timer->setSingleShot(true);
}

void TForm1::showSplash() {
    // With no screen the window keeps its default place. On a 1920 x 1080 area the centres are
    // (959, 539) and (199, 96), so it moves to (760, 443).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    m_timer->start();
}

void TForm1::setStatusText(const QString& text) {
    m_status->setText(text);
}
void TForm1::setProgressMaximum(int maximum) {
    m_bar->setMaximum(maximum);
}
void TForm1::setProgressPosition(int position) {
    // QProgressBar ignores a value outside its range, so a larger maximum has to be set before
    // positions that need it.
    m_bar->setValue(position);
}
void TForm1::stepProgress() {
    // Stops at the maximum: at 100 of 100 a further step writes 100 again.
    m_bar->setValue(std::min(m_bar->value() + 1, m_bar->maximum()));
}

void TForm1::hideSplash() {
    unsetCursor();
    hide();
}

void TForm1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn into the whole window, so a loaded picture of another size is stretched to fit, not
    // cropped.
    p.drawPixmap(rect(), m_picture);
}

} // namespace ui
