#pragma once
// ScriptedInteraction: the Interaction tests install. It answers message boxes and pickers from
// queues the test fills, and records everything the program showed or opened.

#include "platform/interaction.h"

#include <QList>
#include <QQueue>

namespace platform {

class ScriptedInteraction : public Interaction {
public:
    struct Shown {
        QString heading;
        QString text;
        Buttons buttons;
        MessageKind kind = MessageKind::Warning;
    };
    struct Hint {
        QString text;
        QString controlName; // objectName() of the control
    };

    // Answers to the next message boxes, in order; when empty, the first button of the box
    // in the order Da, OK, Nu, Renunt is taken.
    QQueue<Answer> answers;
    // Answers of the next pickers, in order; when empty, the picker is cancelled ("").
    QQueue<QString> pickedFiles;
    // Documents whose opening should fail.
    QStringList failingDocuments;

    QList<Shown> messages;
    QList<Hint> hints;
    QStringList openedDocuments;
    int progressDepth = 0;
    int progressSteps = 0;
    int progressShown = 0;
    int beeps = 0;

    Answer message(const QString& heading, const QString& text, Buttons buttons,
                   MessageKind kind) override;
    void problemHint(const QString& text, QObject* control) override;
    void showProgress(const QString& caption, int maximum) override;
    void stepProgress(int by) override;
    void hideProgress() override;
    void processEvents() override;
    QString openFileName(const QString&, const QString&, const QString&) override;
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override;
    QString folderName(const QString&, const QString&) override;
    bool openDocument(const QString& path) override;
    void beep() override;

    // The last message text, or empty.
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
};

} // namespace platform
