#pragma once
// What of a shown window cuts its text: labels narrower than their text or touching the control
// beside them, buttons and group titles narrower than their size hint, text fields too narrow
// for what they take, and columns of item views narrower than their title or their rows, or cut
// by the view's edge, and bands of a banded header narrower than their title. Every width is the
// widget's own: its font metrics and its size hints.

#include "ui/widgets/bandedheader.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>

namespace testkit {

using namespace Qt::Literals::StringLiterals;

// The least room between a label's text and the control beside it.
inline constexpr int MinimumGap = 4;
// A text field shows at least half of the characters it takes, up to this many (average ones).
inline constexpr int ShownCharacters = 40;

inline QString where(const QWidget* w) {
    QString name = w->objectName();
    for (const QWidget* p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
        name = p->objectName().isEmpty() ? QString() : p->objectName() + u"/..."_s;
    return w->window()->objectName() + u'/' +
           (name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name);
}

inline bool shown(const QWidget* w) {
    return w->isVisibleTo(w->window()) && w->width() > 0;
}

// A label's text as it is drawn on one line each, without the '&' of a mnemonic.
inline QStringList labelLines(const QLabel* label) {
    QString text = label->text();
    if (Qt::mightBeRichText(text)) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    } else if (label->buddy()) {
        text.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
    }
    return text.split(u'\n');
}

inline void checkLabel(const QLabel* label, QStringList& faults) {
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    const QFontMetrics fm(label->font());
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    if (label->wordWrap()) {
        if (label->heightForWidth(label->width()) > label->height())
            faults << where(label) + u": \""_s + label->text() + u"\" does not fit its height"_s;
        return;
    }
    int needed = 0;
    for (const QString& line : labelLines(label))
        needed = std::max(needed, fm.horizontalAdvance(line));
    if (needed > room.width()) {
        faults << where(label) + u": \""_s + label->text() +
                      u"\" needs %1 px, has %2"_s.arg(needed).arg(room.width());
        return;
    }
    // The text's own rectangle, in the parent's coordinates, and a 2 px gap around it.
    int left = room.left();
    if (label->alignment() & Qt::AlignRight)
        left = room.right() - needed;
    else if (label->alignment() & Qt::AlignHCenter)
        left = room.left() + (room.width() - needed) / 2;
    const QRect text(label->mapToParent(QPoint(left, room.top())), QSize(needed, room.height()));
    const QRect gap = text.adjusted(-MinimumGap, 0, MinimumGap, 0);
    if (!label->parentWidget())
        return;
    for (const QObject* o : label->parentWidget()->children()) {
        const auto* other = qobject_cast<const QWidget*>(o);
        if (!other || other == label || !shown(other) || other->isWindow())
            continue;
        if (other->geometry().intersects(gap) && !other->geometry().contains(label->geometry()))
            faults << where(label) + u": \""_s + label->text() + u"\" touches "_s + where(other);
    }
}

// The bands of a banded header, each as wide together as its title.
inline void checkBands(const QAbstractItemView* view, const QHeaderView* header,
                       QStringList& faults) {
    const auto* banded = qobject_cast<const ui::BandedHeader*>(header);
    if (!banded)
        return;
    for (int v = 0; v < banded->count();) {
        const QString band = banded->bandOf(banded->logicalIndex(v));
        int width = 0;
        for (; v < banded->count() && banded->bandOf(banded->logicalIndex(v)) == band; ++v)
            width += banded->sectionSize(banded->logicalIndex(v));
        if (!band.isEmpty() && banded->bandSizeHint(band) > width)
            faults << where(view) + u": the band \""_s + band +
                          u"\" needs %1 px, has %2"_s.arg(banded->bandSizeHint(band)).arg(width);
    }
}

inline void checkColumns(const QAbstractItemView* view, QStringList& faults) {
    const QHeaderView* header = nullptr;
    if (const auto* table = qobject_cast<const QTableView*>(view))
        header = table->horizontalHeader();
    else if (const auto* tree = qobject_cast<const QTreeView*>(view))
        header = tree->header();
    if (!header || !view->model())
        return;
    const int viewport = view->viewport()->width();
    const bool scrolls = view->horizontalScrollBar()->maximum() > 0;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        const int size = header->sectionSize(c);
        if (header->sectionSizeHint(c) > size && !title.isEmpty())
            faults << where(view) + u": the title of column \""_s + title + u"\" is cut"_s;
        // The rows in sight, as the view's delegate sizes them.
        const int rows = view->sizeHintForColumn(c);
        if (rows > size)
            faults << where(view) + u": column \""_s + title +
                          u"\" needs %1 px, has %2"_s.arg(rows).arg(size);
        const int right = header->sectionViewportPosition(c) + size;
        if (!scrolls && right > viewport)
            faults << where(view) + u": column \""_s + title + u"\" is cut by the edge"_s;
        if (scrolls && header->sectionViewportPosition(c) < viewport && right > viewport &&
            c == header->logicalIndex(header->count() - 1))
            faults << where(view) + u": the last column \""_s + title + u"\" is cut by the edge"_s;
    }
    checkBands(view, header, faults);
}

// Everything of `window` (shown, laid out) that cuts its text.
inline QStringList textCuts(const QWidget* window) {
    QStringList faults;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (shown(label))
            checkLabel(label, faults);
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!shown(b) || b->text().isEmpty())
            continue;
        // A push button's text within the room its style leaves for it (the style's least
        // width of a button aside); any other button by its size hint.
        int needed = b->sizeHint().width(), room = b->width();
        if (qobject_cast<const QPushButton*>(b)) {
            QString text = b->text();
            text.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            room =
                b->width() - 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, b);
            needed = b->fontMetrics().horizontalAdvance(text) +
                     (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        }
        if (needed > room)
            faults << where(b) + u": \""_s + b->text() +
                          u"\" needs %1 px, has %2"_s.arg(needed).arg(room);
    }
    for (const QLineEdit* e : window->findChildren<QLineEdit*>()) {
        // What it shows now, whole: its text within the room its frame and margins leave.
        if (shown(e) && !e->text().isEmpty() && e->echoMode() == QLineEdit::Normal) {
            QStyleOptionFrame option;
            option.initFrom(e);
            option.lineWidth =
                e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e)
                              : 0;
            const QRect room = e->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, e)
                                   .marginsRemoved(e->textMargins());
            const int needed =
                e->fontMetrics().horizontalAdvance(e->text()) + 4; // the cursor's margins
            if (needed > room.width())
                faults << where(e) + u": \""_s + e->text() +
                              u"\" needs %1 px, has %2"_s.arg(needed).arg(room.width());
        }
        if (!shown(e) || e->isReadOnly() || e->maxLength() >= 32767 ||
            qobject_cast<const QAbstractSpinBox*>(e->parentWidget()))
            continue;
        const int wanted =
            e->fontMetrics().averageCharWidth() * std::min(e->maxLength() / 2, ShownCharacters);
        if (e->contentsRect().width() < wanted)
            faults << where(e) + u": shows %1 px of the %2 characters it takes (wants %3)"_s
                                     .arg(e->contentsRect().width())
                                     .arg(e->maxLength())
                                     .arg(wanted);
    }
    for (const QGroupBox* g : window->findChildren<QGroupBox*>())
        if (shown(g) && !g->title().isEmpty() && g->minimumSizeHint().width() > g->width())
            faults << where(g) + u": the title \""_s + g->title() + u"\" is cut"_s;
    for (const QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
        if (shown(v))
            checkColumns(v, faults);
    return faults;
}

} // namespace testkit
