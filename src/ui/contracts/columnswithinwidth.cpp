/*
 * Computes column widths from the rows, titles and bands and compares their sum with the viewport.
 * Model signals, scrolling and viewport resizes all lead to fit, which repeats fitOnce when the
 * viewport changes size during the work. fitOnce updates the remembered row widths, asks
 * widthsWith for a layout with one-line titles, then for one with broken titles if the first is
 * too wide, and applies the result to the header.
 */
#include "ui/contracts/columnswithinwidth.h"

#include "ui/contracts/registergrid.h"
#include "ui/widgets/bandedheader.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace ui {

// The grid must already have its model and its BandedHeader: the connections go to the model
// present now, and one set later would not be followed.
ColumnsWithinWidth::ColumnsWithinWidth(QTableView* grid)
    : QObject(grid)
    , m_grid(grid)
    , m_header(qobject_cast<BandedHeader*>(grid->horizontalHeader()))
    , m_viewport(grid->viewport()) {
    Q_ASSERT(m_header);
    QAbstractItemModel* model = grid->model();
    const auto fitAgain = [this] { fit(); };
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // Only a reset forgets the remembered widths; the other signals can make them grow but not
        // shrink.
        m_rows.clear();
        fit();
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, fitAgain);
    connect(model, &QAbstractItemModel::rowsInserted, this, fitAgain);
    connect(model, &QAbstractItemModel::dataChanged, this, fitAgain);
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, fitAgain);
    m_viewport->installEventFilter(this);
    fit();
}

bool ColumnsWithinWidth::eventFilter(QObject* watched, QEvent* event) {
    // Only the viewport's own resizes: while the grid is taken down its viewport still sends
    // other events, and the grid is no longer one to ask.
    if (watched == m_viewport && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size() != resize->oldSize()) {
            // During a fit this sets the flag and the call below returns at once, leaving the
            // repeat to the running loop; outside a fit the flag is cleared and the call does the
            // work.
            m_again = m_fitting;
            fit();
        }
    }
    return QObject::eventFilter(watched, event);
}

QList<int> ColumnsWithinWidth::widthsWith(const QList<bool>& wrapped) const {
    const int n = int(m_rows.size());
    QList<int> widths(n, 0);
    for (int c = 0; c < n; ++c)
        if (!m_header->isSectionHidden(c))
            widths[c] = std::max(m_rows[c], m_header->titleSizeHint(c, wrapped[c]));
    // Adjacent visible columns of one band share its cell: together as wide as its title.
    for (int v = 0; v < m_header->count();) {
        // Goes by visual position, because a band spans columns that stand side by side on screen,
        // whatever their logical numbers. Hidden columns do not interrupt a band.
        const int logical = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(logical)) {
            ++v;
            continue;
        }
        const QString band = m_header->bandOf(logical);
        QList<int> group{logical};
        int next = v + 1;
        for (; next < m_header->count() && !band.isEmpty(); ++next) {
            const int other = m_header->logicalIndex(next);
            if (m_header->isSectionHidden(other))
                continue;
            if (m_header->bandOf(other) != band)
                break;
            group.append(other);
        }
        v = next;
        if (band.isEmpty())
            continue;
        int have = 0;
        for (int c : group)
            have += widths[c];
        // If the band title needs 200 and its three columns have 193, the missing 7 are shared as
        // 3, 2 and 2: 7 / 3 each, and the remainder to the first ones.
        const int missing = m_header->bandSizeHint(band) - have;
        for (qsizetype i = 0; missing > 0 && i < group.size(); ++i)
            widths[group[i]] += missing / int(group.size()) + (i < missing % group.size() ? 1 : 0);
    }
    return widths;
}

void ColumnsWithinWidth::fit() {
    if (m_fitting || !m_grid->model())
        return;
    m_fitting = true;
    // A new width of the columns or of the header may show or hide a scroll bar: once more then.
    for (int pass = 0; pass < 3; ++pass) {
        // Cleared before each pass, so only a resize during that pass asks for another. The limit
        // of three ends the loop even if a scroll bar keeps coming and going.
        m_again = false;
        fitOnce();
        if (!m_again)
            break;
    }
    m_fitting = false;
}

void ColumnsWithinWidth::fitOnce() {
    const QList<int> rows = rowWidthsInSight(m_grid);
    m_rows.resize(rows.size(), 0);
    for (qsizetype c = 0; c < rows.size(); ++c)
        m_rows[c] = std::max(m_rows[c], rows[c]);

    const int n = int(m_rows.size());
    QList<bool> wrapped(n, false);
    QList<int> widths = widthsWith(wrapped);
    const int room = m_grid->viewport()->width();
    if (std::accumulate(widths.begin(), widths.end(), 0) > room) {
        // The titles that make their column wider than its rows go on two lines.
        for (int c = 0; c < n; ++c) {
            const int oneLine = m_header->titleSizeHint(c, false);
            // With rows of 60 and a title of 110 on one line or 70 on two, the column drops from
            // 110 to 70. With rows of 120 the title stays whole, since breaking it would gain
            // nothing.
            wrapped[c] = m_rows[c] < oneLine && m_header->titleSizeHint(c, true) < oneLine;
        }
        widths = widthsWith(wrapped);
    }
    QSet<int> twoLines;
    for (int c = 0; c < n; ++c)
        if (wrapped[c])
            twoLines.insert(c);
    // Also called with an empty set, which puts the titles back on one line once there is room
    // again.
    m_header->setWrappedSections(twoLines);
    for (int c = 0; c < n; ++c)
        if (!m_header->isSectionHidden(c) && m_header->sectionSize(c) != widths[c])
            m_header->resizeSection(c, widths[c]);
}

} // namespace ui
