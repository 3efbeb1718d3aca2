/*
 * Draws the header in two passes: the base class paints the sections, each title going through
 * paintSection(), then paintEvent() adds the band cells in the strip left free above them. Both
 * passes divide the height by the same line count, which becomes two as soon as m_wrapped holds
 * one section. Titles and bands are read from the model at each use and not kept here. Title
 * measuring and title drawing share brokenInTwo(), so a width asked for in advance fits the break
 * that is later drawn.
 */
#include "ui/widgets/bandedheader.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

namespace ui {

namespace {
// `title` broken at the run of spaces that leaves the narrower of its two lines widest; the
// title itself when it has no space between words.
QString brokenInTwo(const QString& title, const QFontMetrics& metrics) {
    // Starts from the unbroken title and tries each space in turn. With every character one unit
    // wide, "aa bbb cccc" starts at 11; breaking after "aa" gives 8, after "bbb" gives 6, so "aa
    // bbb" goes above "cccc".
    const QString text = title.trimmed();
    QString best = text;
    int bestWidth = metrics.horizontalAdvance(text);
    for (qsizetype at = text.indexOf(u' '); at > 0; at = text.indexOf(u' ', at + 1)) {
        const QString first = text.left(at).trimmed(), second = text.mid(at).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int width =
            std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        // Strictly less: the further spaces of one run trim to the same two lines and change
        // nothing, and of two equally good breaks the first stays.
        if (width < bestWidth) {
            bestWidth = width;
            best = first + u'\n' + second;
        }
    }
    return best;
}
} // namespace

BandedHeader::BandedHeader(int bandRole, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_bandRole(bandRole) {
    // A header created on its own ignores clicks until told otherwise, unlike the one QTableView
    // makes for itself.
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QString BandedHeader::bandOf(int logicalIndex) const {
    // An empty result means "no band", whether the model is absent or has no text for this role.
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, m_bandRole).toString()
                   : QString();
}

QString BandedHeader::titleOf(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
}

QString BandedHeader::shownTitle(int logicalIndex) const {
    const QString title = titleOf(logicalIndex);
    return m_wrapped.contains(logicalIndex) ? brokenInTwo(title, fontMetrics()) : title;
}

// Measured in bold because paintEvent() draws the bands in bold; the plain font could give a cell
// too narrow for its text.
int BandedHeader::bandSizeHint(const QString& band) const {
    QFont bold = font();
    bold.setBold(true);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.text = band;
    opt.fontMetrics = QFontMetrics(bold);
    return style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &opt, opt.fontMetrics.size(0, band), this)
        .width();
}

// Calls the base class by name, since the override in this class comes back here and would never
// end. If the title measures 90 by 15 on one line and 50 by 30 broken, the section gets 40
// narrower and 15 higher; margins stay as Qt counted them.
QSize BandedHeader::sizeOfTitle(int logicalIndex, const QString& text) const {
    // Qt's own measure of the title on one line, less what breaking it saves.
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString oneLine = titleOf(logicalIndex);
    if (text == oneLine)
        return size;
    const QFontMetrics metrics = fontMetrics();
    const QSize whole = metrics.size(0, oneLine), broken = metrics.size(0, text);
    size.rwidth() -= whole.width() - broken.width();
    size.rheight() += broken.height() - whole.height();
    return size;
}

int BandedHeader::titleSizeHint(int logicalIndex, bool onTwoLines) const {
    // A hidden section needs no width; the others are held within the header's own section limits.
    if (isSectionHidden(logicalIndex))
        return 0;
    const QString title = titleOf(logicalIndex);
    const QString text = onTwoLines ? brokenInTwo(title, fontMetrics()) : title;
    return std::clamp(sizeOfTitle(logicalIndex, text).width(), minimumSectionSize(),
                      maximumSectionSize());
}

QSize BandedHeader::sectionSizeFromContents(int logicalIndex) const {
    return sizeOfTitle(logicalIndex, shownTitle(logicalIndex));
}

void BandedHeader::setWrappedSections(const QSet<int>& logicalIndexes) {
    if (logicalIndexes == m_wrapped)
        return;
    // Only a change between no wrapped titles and some alters the height: going from {2} to {2, 5}
    // needs just a repaint.
    const bool linesChange = logicalIndexes.isEmpty() != m_wrapped.isEmpty();
    m_wrapped = logicalIndexes;
    if (linesChange) {
        updateGeometry();
        Q_EMIT geometriesChanged(); // the grid makes room for the header's new height
    }
    viewport()->update();
}

QSize BandedHeader::sizeHint() const {
    // Only the height is replaced. A font 14 high gives 2 * 20 = 40 with titles on one line and 3
    // * 20 = 60 with wrapped ones.
    QSize s = QHeaderView::sizeHint();
    // A row for the bands, one for each line of the titles.
    s.setHeight((titleLines() + 1) * (fontMetrics().height() + 6));
    return s;
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The title takes the rows below the band; a column without a band takes the whole height.
    const bool banded = !bandOf(logicalIndex).isEmpty();
    QRect titleRect = rect;
    // bandRowHeight() is one share of the actual height: in a header 60 high with wrapped titles
    // the band takes 20 and the title 40.
    if (banded)
        titleRect.setTop(rect.top() + bandRowHeight());
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = titleRect;
    opt.section = logicalIndex;
    opt.text = shownTitle(logicalIndex);
    opt.textAlignment = Qt::AlignCenter;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

void BandedHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    if (!model())
        return;
    QPainter painter(viewport());
    const int bandHeight = bandRowHeight();
    // Adjacent visible columns with the same band share one band cell.
    for (int v = 0; v < count();) {
        // Goes by visual position, so columns the user has moved are grouped as they now stand.
        // Bands A, A, none, B give one cell over the first two columns, nothing over the third and
        // a cell over the last.
        const int logical = logicalIndex(v);
        const QString band = bandOf(logical);
        int last = v;
        while (last + 1 < count() && !band.isEmpty() && bandOf(logicalIndex(last + 1)) == band)
            ++last;
        if (!band.isEmpty()) {
            const int x = sectionViewportPosition(logical);
            const int right =
                sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = QRect(x, 0, right - x, bandHeight);
            opt.text = band;
            opt.textAlignment = Qt::AlignCenter;
            opt.position = QStyleOptionHeader::Middle;
            QFont bold = font();
            bold.setBold(true);
            painter.setFont(bold);
            // This element is only the cell's background and frame; the text is drawn separately
            // below, with the bold font set on the painter.
            style()->drawControl(QStyle::CE_HeaderSection, &opt, &painter, this);
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(opt.rect, Qt::AlignCenter, band);
        }
        v = last + 1;
    }
}

} // namespace ui
