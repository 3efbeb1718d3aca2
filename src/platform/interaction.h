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

// Buttons of the message box, combined as bits, and the results they give.
namespace buttons {
inline constexpr int Da = 1;     // "&Da" -> ResultDa
inline constexpr int Nu = 2;     // "&Nu" -> ResultNu
inline constexpr int Ok = 4;     // "&OK" -> ResultOk
inline constexpr int Renunt = 8; // "&Renunt" -> ResultRenunt
} // namespace buttons
inline constexpr int ResultOk = 1;
inline constexpr int ResultRenunt = 2; // also: closed without a button
inline constexpr int ResultDa = 6;
inline constexpr int ResultNu = 7;

// Kinds of message: 0 warning "Atentie !", 2 "Informatie", 3 "Confirmare", anything else "Eroare".
namespace kind {
inline constexpr int Warning = 0;
inline constexpr int Error = 1;
inline constexpr int Information = 2;
inline constexpr int Confirmation = 3;
} // namespace kind

// The typed form of the same values. The numbers are the message box's own (bits of the buttons,
// results 1, 2, 6, 7), so they can be stored and compared with what older callers used.
enum class MessageKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };
enum class Button { Da = 1, Nu = 2, Ok = 4, Renunt = 8 };
Q_DECLARE_FLAGS(Buttons, Button)
} // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::Buttons)

namespace platform {

enum class Answer { Ok = 1, Renunt = 2, Da = 6, Nu = 7 }; // Renunt also: closed without a button

class Interaction {
public:
    virtual ~Interaction() = default;

    // The program's message box: returns ResultDa/ResultNu/ResultOk/ResultRenunt.
    virtual int message(const QString& heading, const QString& text, int buttons, int kind) = 0;
    Answer message(const QString& heading, const QString& text, Buttons buttons, MessageKind kind) {
        return static_cast<Answer>(
            message(heading, text, static_cast<int>(buttons.toInt()), static_cast<int>(kind)));
    }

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

// A question with "&Da" and "&Nu" of the confirmation kind: true when the user answered "&Da".
inline bool askYesNo(Interaction& ui, const QString& heading, const QString& text) {
    return ui.message(heading, text, Button::Da | Button::Nu, MessageKind::Confirmation) ==
           Answer::Da;
}

} // namespace platform
