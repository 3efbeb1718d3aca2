#pragma once
// TContor: the one shared progress window: a description line and a bar. ShowProgress disables
// the window that was active and remembers it; HideProgress enables it again. Showing while
// already shown only resets the bar, so nested callers never disable a second window; the first
// HideProgress closes it. It only shows progress: the work runs in the caller's handler.

#include <QPointer>
#include <QWidget>

class QLabel;

namespace ui {

class CylinderBar;

class TContor : public QWidget {
    Q_OBJECT
public:
    explicit TContor(QWidget* parent = nullptr);

    void ShowProgress();
    void StepProgress();
    void HideProgress();

    // Callers set the description and the bar's maximum (and, when they count, its position).
    void setDescription(const QString& text);
    QString description() const;
    CylinderBar* bar() const { return m_bar; }

    // The window disabled by ShowProgress; null while hidden.
    QWidget* rememberedWindow() const { return m_remembered; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void pump();
    void centreOnScreen();

    QLabel* m_descr = nullptr;    // Descr
    CylinderBar* m_bar = nullptr; // Bar
    QPointer<QWidget> m_remembered;
};

} // namespace ui
