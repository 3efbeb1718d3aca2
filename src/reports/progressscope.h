#pragma once
// ProgressScope: the progress window of one step of a report, shown for as long as the object
// lives (hidden again also when a statement fails), stepped once per `every` rows walked.

#include "platform/interaction.h"

#include <QString>

namespace reports {

class ProgressScope {
public:
    // The maximum is the number of steps: rows / every.
    ProgressScope(platform::Interaction& ui, const QString& caption, int rows, int every = 100)
        : m_ui(ui)
        , m_every(every) {
        m_ui.showProgress(caption, rows / every);
    }
    ~ProgressScope() { m_ui.hideProgress(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // After the row numbered `index` (from 0): a step when index + 1 is a multiple of `every`.
    void rowDone(int index) {
        if ((index + 1) % m_every == 0) {
            m_ui.stepProgress();
            m_ui.processEvents();
        }
    }
    void step() { m_ui.stepProgress(); }

private:
    platform::Interaction& m_ui;
    int m_every;
};

} // namespace reports
