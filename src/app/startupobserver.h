#pragma once
// StartupObserver: what the start-up sequence shows while it runs: the splash window's status
// line and progress bar, and its hiding before the main window opens. The splash implements it;
// tests record it.

#include <QString>

namespace app {

class StartupObserver {
public:
    virtual ~StartupObserver() = default;
    virtual void setStatusText(const QString& text) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void stepProgress() = 0;
    virtual void hideSplash() = 0;
};

} // namespace app
