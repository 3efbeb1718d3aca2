/*
 * Stands in for the user: calls are recorded in public members, and replies come from queues
 * filled beforehand, with fixed fallbacks once a queue is empty. Nothing here blocks or shows a
 * window.
 */
#include "platform/scriptedinteraction.h"

namespace platform {

Answer ScriptedInteraction::message(const QString& heading, const QString& text, Buttons b,
                                    MessageKind k) {
    // Recorded before the answer is chosen. A queued answer is returned as it is, without checking
    // that the box offers that button.
    messages.append({heading, text, b, k});
    if (!answers.isEmpty())
        return answers.dequeue();
    if (b & Button::Da)
        return Answer::Da;
    if (b & Button::Ok)
        return Answer::Ok;
    if (b & Button::Nu)
        return Answer::Nu;
    return Answer::Renunt;
}

void ScriptedInteraction::problemHint(const QString& text, QObject* control) {
    hints.append({text, control ? control->objectName() : QString()});
}

void ScriptedInteraction::showProgress(const QString&, int) {
    ++progressDepth;
    ++progressShown;
}

void ScriptedInteraction::stepProgress(int by) {
    progressSteps += by;
}

void ScriptedInteraction::hideProgress() {
    // Stops at zero, so a surplus hide cannot cancel out a later show.
    if (progressDepth > 0)
        --progressDepth;
}

void ScriptedInteraction::processEvents() {}

// The three pickers share one queue, so entries must be queued in the order the pickers open,
// whatever their kind.
QString ScriptedInteraction::openFileName(const QString&, const QString&, const QString&) {
    return pickedFiles.isEmpty() ? QString() : pickedFiles.dequeue();
}

QString ScriptedInteraction::saveFileName(const QString&, const QString&, const QString&,
                                          const QString&) {
    return pickedFiles.isEmpty() ? QString() : pickedFiles.dequeue();
}

QString ScriptedInteraction::folderName(const QString&, const QString&) {
    return pickedFiles.isEmpty() ? QString() : pickedFiles.dequeue();
}

bool ScriptedInteraction::openDocument(const QString& path) {
    // Attempts set to fail are recorded too.
    openedDocuments.append(path);
    return !failingDocuments.contains(path);
}

void ScriptedInteraction::beep() {
    ++beeps;
}

} // namespace platform
