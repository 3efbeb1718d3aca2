#pragma once
// TErori: the program's own message box. Four kinds (warning, information, confirmation, error),
// each with its title, picture and colours; up to four buttons chosen by bits and centred by a
// fixed rule. Created once and reused; it keeps the last kind's look until the next call.
// It only shows and answers: it never decides anything for its caller.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace ui {

class GradientPanel;

class TErori : public QDialog {
    Q_OBJECT
public:
    explicit TErori(QWidget* parent = nullptr);

    // Shows the box modally and returns 6 (Da), 7 (Nu), 2 (Renunt, Esc, close box) or 1 (OK).
    // Buttons 0 shows nothing and returns 2.
    int Mesaj(const QString& heading, const QString& text, int buttons, int kind);

    // Steps 1-4 of Mesaj without showing the box: texts, kind, buttons and their places.
    // Returns the number of buttons shown. Used by Mesaj, and by tests and the picture tool.
    int prepare(const QString& heading, const QString& text, int buttons, int kind);

    // The system beep of the error kind; tests replace it to count the beeps.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    static QString titleForKind(int kind);

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyKind(int kind);
    QPushButton* makeButton(const char* name, const QString& caption, int result);

    GradientPanel* m_top = nullptr;
    GradientPanel* m_bottom = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_heading = nullptr; // Label1
    QLabel* m_text = nullptr;    // EroText
    QPushButton* m_buttons[4] = {};
    QPushButton* m_first = nullptr;
    std::function<void()> m_beep;
};

} // namespace ui
