#pragma once
// guarded: runs one handler of a window and turns any exception that escapes it into the error
// message of the message box, so that no exception ever reaches the Qt event loop. The handler
// simply ends there; what it had already done stays done.
//
//   connect(button, &QPushButton::clicked, this, [this] { guarded(m_ui, [&] { doWork(); }); });

#include "platform/interaction.h"

#include <QString>

#include <exception>
#include <utility>

namespace ui {

// The text shown for the exception being handled (call only inside a catch block).
QString describeCurrentException();
// Shows `text` as the program's standard error report.
void reportError(platform::Interaction& ui, const QString& text);

// Returns true when the handler ran to its end, false when it threw.
template <class F>
bool guarded(platform::Interaction& ui, F&& handler) {
    try {
        std::forward<F>(handler)();
        return true;
    } catch (...) {
        reportError(ui, describeCurrentException());
        return false;
    }
}

} // namespace ui
