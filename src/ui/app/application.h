#pragma once
// Application: the program's QApplication. Its notify() is the last net under the handlers'
// own guard: an exception that still escapes an event handler is shown as an error message
// instead of ending the program. Install the message seam with setInteraction(). Closing the
// last window does not end it: main() ends the program when the start-up sequence returns.
// Hints of the controls stay visible for 5 seconds. Qt's own dialogs and menus speak Romanian
// from the start, before any window, and the calendars of date fields name months and days in
// Romanian.

#include "ui/app/qtromanian.h"

#include <QApplication>

namespace platform {
class Interaction;
}

namespace ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Where escaped errors are shown; null (the default) means they are only swallowed.
    void setInteraction(platform::Interaction* ui) { m_ui = ui; }
    int escapedErrors() const { return m_escaped; }
    QtRomanian& qtRomanian() { return m_qtRomanian; }

    bool notify(QObject* receiver, QEvent* event) override;

    // How long a control's hint (tool tip) stays visible, unless the control says otherwise.
    static constexpr int HintMilliseconds = 5000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtRomanian m_qtRomanian;
    platform::Interaction* m_ui = nullptr;
    int m_escaped = 0;
    bool m_reporting = false;
};

} // namespace ui
