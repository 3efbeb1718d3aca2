#pragma once
// GradientPanel: a plain panel filled with a horizontal colour gradient, as the message box draws
// across its top and bottom. The gradient runs from `from` at the right edge to `to` at the left
// edge in a fixed number of bands, like the original banded fill.

#include <QColor>
#include <QWidget>

namespace ui {

class GradientPanel : public QWidget {
    Q_OBJECT
public:
    explicit GradientPanel(QWidget* parent = nullptr);

    void setColours(const QColor& from, const QColor& to);
    void setSteps(int steps) { m_steps = qMax(2, steps); }
    QColor from() const { return m_from; }
    QColor to() const { return m_to; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from;
    QColor m_to;
    int m_steps = 64;
};

} // namespace ui
