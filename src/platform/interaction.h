#pragma once
// Interaction: the one seam through which logic and windows ask, tell, show progress, point at a
// field, pick files and open documents. The program installs the widget implementation; tests
// install a scripted one (platform/scriptedinteraction.h) that answers and records.
// Only QtCore types cross it, so the logic layers never need QtWidgets.

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

// Kinds of message, each with its own title: "Atentie !", "Eroare", "Informatie", "Confirmare".
enum class MessageKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };
// Buttons of the message box, combined as flags: "&Da", "&Nu", "&OK", "&Renunt".
enum class Button { Da = 1, Nu = 2, Ok = 4, Renunt = 8 };
Q_DECLARE_FLAGS(Buttons, Button)
} // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::Buttons)

namespace platform {

// The button the user pressed; Renunt also when the box was closed without a button.
// The numbers are the message box's own results.
enum class Answer { Ok = 1, Renunt = 2, Da = 6, Nu = 7 };

class Interaction {
public:
    virtual ~Interaction() = default;

    // The program's message box: blocks until the user answers.
    virtual Answer message(const QString& heading, const QString& text, Buttons buttons,
                           MessageKind kind) = 0;

    // A balloon "Problema !" pointing at `control` (a widget, passed as QObject) for 5 seconds.
    virtual void problemHint(const QString& text, QObject* control) = 0;

    // The progress window; calls nest: only the outermost hide closes it.
    virtual void showProgress(const QString& caption, int maximum) = 0;
    virtual void stepProgress(int by = 1) = 0;
    virtual void hideProgress() = 0;
    // Lets the user interface breathe during long work (the message pump).
    virtual void processEvents() = 0;

    // Pickers: empty result when the user cancelled.
    virtual QString openFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder,
                                 const QString& filter, const QString& suggestedName) = 0;
    virtual QString folderName(const QString& caption, const QString& folder) = 0;

    // Opens a document, workbook or attachment in its associated program; false when that failed.
    virtual bool openDocument(const QString& path) = 0;

    // The system beep (error messages).
    virtual void beep() = 0;
};

// A question with "&Da" and "&Nu": true when the user answered "&Da" (closing the box is "no").
inline bool askYesNo(Interaction& ui, const QString& heading, const QString& text,
                     MessageKind kind = MessageKind::Confirmation) {
    return ui.message(heading, text, Button::Da | Button::Nu, kind) == Answer::Da;
}

} // namespace platform
