#include "ui/app/application.h"

#include "ui/widgets/guard.h"

#include <QCalendarWidget>
#include <QWidget>

namespace ui {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv) {
    // The program ends when its start-up sequence says so, never because the last window
    // closed: the closing of the main window still asks, saves and reports after it, and a
    // quit already under way would make every later message box return at once.
    setQuitOnLastWindowClosed(false);
    installEventFilter(this); // sees the hints of every control
    m_qtRomanian.install();
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    // The calendars of the date fields name months and days in Romanian. Only the calendar
    // takes the Romanian locale: numbers are read and written everywhere else as the program's
    // own locale has them.
    if (event->type() == QEvent::Polish)
        if (auto* calendar = qobject_cast<QCalendarWidget*>(watched))
            calendar->setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
    // A control shows its hint for its own duration; the program's is 5 seconds for all.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->toolTipDuration() < 0)
            w->setToolTipDuration(HintMilliseconds);
    }
    return QApplication::eventFilter(watched, event);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ++m_escaped;
        const QString text = describeCurrentException();
        // The message box runs its own event loop; an error escaping from inside it is only
        // counted, never reported again in a loop of boxes.
        if (m_ui && !m_reporting) {
            m_reporting = true;
            reportError(*m_ui, text);
            m_reporting = false;
        }
        return false;
    }
}

} // namespace ui
