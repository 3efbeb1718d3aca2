#pragma once
// BandedHeader: a grid's column header with bands: titles of groups of adjacent columns drawn
// in a row above their column titles (the model gives each column's band through its BandRole).
// A title may be drawn on two lines, broken at a space, when its column is to be narrower than
// the title on one line; the header then grows by a line. It sizes and draws; the widths of the
// columns are decided by whoever owns the grid.

#include <QHeaderView>
#include <QSet>

namespace ui {

class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    BandedHeader(int bandRole, QWidget* parent);

    QSize sizeHint() const override;

    QString bandOf(int logicalIndex) const;
    // The least width of a band's cell that shows its title whole.
    int bandSizeHint(const QString& band) const;
    // The width a section's title needs on one line, or on two (the same when it has no space
    // to break at), whichever lines it is drawn on now.
    int titleSizeHint(int logicalIndex, bool onTwoLines) const;
    // The sections whose titles are drawn on two lines; the others keep one line.
    void setWrappedSections(const QSet<int>& logicalIndexes);
    QSet<int> wrappedSections() const { return m_wrapped; }
    // The title as drawn: with a line break when the section is wrapped.
    QString shownTitle(int logicalIndex) const;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QString titleOf(int logicalIndex) const;
    QSize sizeOfTitle(int logicalIndex, const QString& text) const;
    int titleLines() const { return m_wrapped.isEmpty() ? 1 : 2; }
    int bandRowHeight() const { return height() / (titleLines() + 1); }
    int m_bandRole;
    QSet<int> m_wrapped;
};

} // namespace ui
