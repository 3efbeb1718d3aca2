#pragma once
// CylinderBar: a progress bar drawn as a rounded glass cylinder that fills from the left, with
// the position shown as a percentage in its middle. Drawing only; QProgressBar keeps the value.

#include <QProgressBar>

namespace ui {

class CylinderBar : public QProgressBar {
    Q_OBJECT
public:
    explicit CylinderBar(QWidget* parent = nullptr);

    // "NN%" of the current position (0% when the maximum is 0).
    QString percentText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
