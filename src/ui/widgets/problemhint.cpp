/*
 * Shows one problem balloon at a time: the shared pointer remembers the latest, and the next call
 * closes it first.
 */
#include "ui/widgets/problemhint.h"

#include "ui/widgets/balloonhint.h"
#include "ui/widgets/messageicons.h"

#include <QPointer>
#include <QWidget>

namespace ui {

namespace {
// A QPointer turns null by itself when the balloon is deleted, so a vanished hint is never
// touched.
QPointer<BalloonHint>& current() {
    static QPointer<BalloonHint> hint;
    return hint;
}
int& lifetime() {
    static int milliseconds = ProblemHintMilliseconds;
    return milliseconds;
}
} // namespace

void ShowProblemHint(const QString& message, QWidget* control) {
    if (current())
        current()->close();
    auto* hint = new BalloonHint(drawMessageIcon(MessageIcon::Error, 24),
                                 QStringLiteral("Problema !"), message, ProblemHintWidth);
    hint->setObjectName(QStringLiteral("ProblemHint"));
    // Without a control the balloon points at (10, 10) in screen coordinates.
    const QPoint anchor = control ? control->mapToGlobal(QPoint(10, 10)) : QPoint(10, 10);
    current() = hint;
    hint->popUp(anchor, lifetime());
}

void setProblemHintMilliseconds(int milliseconds) {
    // Read only when a balloon pops up, so one already showing keeps its time.
    lifetime() = milliseconds;
}

QWidget* currentProblemHint() {
    return current().data();
}

} // namespace ui
