#pragma once
// TForm1: the splash window shown while the program starts: borderless, always on top, centred,
// 399 x 193, a picture filling it, the version twice ("Ver1" white over "Ver2" navy, 2 pixels
// apart), the status line "Label5" and the progress bar "Bar1". Its one-second timer "Timer1"
// starts the start-up sequence. After a start-up failure a click or Esc closes it (it has no
// close control of its own).

#include "app/startupobserver.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace ui {

class TForm1 : public QWidget, public app::StartupObserver {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QTimer* timer() const { return m_timer; }
    // Shows the window centred on its screen and enables the timer.
    void showSplash();

    void setStatusText(const QString& text) override;
    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void stepProgress() override;
    void hideSplash() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QLabel* m_ver1 = nullptr;
    QLabel* m_ver2 = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace ui
