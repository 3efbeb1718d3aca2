#pragma once
// BandedHeader: a horizontal grid header with bands: a band title spans several neighbouring
// columns above their own titles; columns outside every band use the full height for their
// title. Drawing only; the model gives the column titles.

#include <QHeaderView>
#include <QList>

namespace ui {

class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    struct Band {
        QString title;
        int firstColumn;
        int lastColumn;
    };

    explicit BandedHeader(QWidget* parent = nullptr);

    void setBands(const QList<Band>& bands);
    const QList<Band>& bands() const { return m_bands; }
    // The band holding `column`, or null.
    const Band* bandOf(int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int rowHeight() const;

    QList<Band> m_bands;
};

} // namespace ui
