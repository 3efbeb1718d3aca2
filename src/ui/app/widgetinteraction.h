#pragma once
// WidgetInteraction: the Interaction the program installs. Messages go to the message box
// (TErori), hints to the problem balloon, progress to the shared progress window (TContor), the
// pickers to Qt's file dialogs, documents to the desktop's associated program. It owns no window:
// the two shared windows are created once at start-up and handed in.

#include "platform/interaction.h"

#include <QString>

#include <functional>

namespace ui {

class TContor;
class TErori;

class WidgetInteraction : public platform::Interaction {
public:
    WidgetInteraction(TErori& box, TContor& progress);

    platform::Answer message(const QString& heading, const QString& text, platform::Buttons buttons,
                             platform::MessageKind kind) override;
    void problemHint(const QString& text, QObject* control) override;
    // Nested calls count: the window opens at the outermost show and closes at the outermost
    // hide; an inner show only sets the caption, the maximum and the bar back to 0.
    void showProgress(const QString& caption, int maximum) override;
    void stepProgress(int by = 1) override;
    void hideProgress() override;
    void processEvents() override;
    QString openFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         const QString& suggestedName) override;
    QString folderName(const QString& caption, const QString& folder) override;
    // A document no program opens is announced with its path.
    bool openDocument(const QString& path) override;
    void beep() override;

    // Replaces the system beep (tests count beeps with it).
    void setBeep(std::function<void()> beep);
    int progressDepth() const { return m_depth; }
    // Replaces the desktop's opening of a file (tests stand in for a desktop without programs).
    void setOpener(std::function<bool(const QString& absolutePath)> opener);

private:
    std::function<bool(const QString&)> m_opener;
    TErori& m_box;
    TContor& m_progress;
    std::function<void()> m_beep;
    int m_depth = 0;
};

} // namespace ui
