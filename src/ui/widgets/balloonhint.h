#pragma once
// BalloonHint: a rounded white balloon with a tail whose tip sits on an anchor point, holding a
// picture, a bold title and a word-wrapped text. Closes itself after a timeout. Drawing and
// placement only; ShowProblemHint decides what it says. The window itself has the balloon's
// shape (a mask), so it needs no compositor to look like one.

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace ui {

class BalloonHint : public QWidget {
    Q_OBJECT
public:
    // From the balloon's left edge to the tip of its tail.
    static constexpr int TipOffset = 18;

    BalloonHint(const QPixmap& picture, const QString& title, const QString& text, int width,
                QWidget* parent = nullptr);

    // Shows the balloon with the tail's tip at `anchor` (global coordinates) for `milliseconds`.
    void popUp(const QPoint& anchor, int milliseconds);

    QString title() const;
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
};

} // namespace ui
