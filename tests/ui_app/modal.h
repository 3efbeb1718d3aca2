#pragma once
// Helpers of the shell's window tests: act on the next modal window once it is up, so that tests
// can drive message boxes and prompts that block in exec().

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace test {

// Runs `action` on the next modal window (polling every 10 ms, at most about 5 s).
inline void whenModal(std::function<void(QWidget*)> action) {
    auto tries = std::make_shared<int>(0);
    auto timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace test
