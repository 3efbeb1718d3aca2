#include "ui/widgets/fieldhelpers.h"

#include "dbf/codepage.h"
#include "sql/text.h"
#include "ui/widgets/datetyping.h"
#include "ui/widgets/guard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QValidator>

#include <algorithm>

namespace ui {

using namespace Qt::Literals::StringLiterals;

namespace {

class TableTextValidator : public QValidator {
public:
    explicit TableTextValidator(QObject* parent)
        : QValidator(parent) {}
    State validate(QString& input, int&) const override {
        // Same length: the cursor stays where it was.
        input = store::CedillaLetters(input);
        return dbf::cp1250::canEncode(input.toStdString()) ? Acceptable : Invalid;
    }
};

// True while the line edit shows an item that inline completion proposes: the completer leaves
// the cursor after what was typed and selects the rest up to the end. A selection the user
// makes keeps the cursor at its far end, or starts at the beginning.
bool showsProposal(const QLineEdit* edit) {
    return edit->hasSelectedText() && edit->selectionStart() > 0 &&
           edit->selectionEnd() == edit->text().size() &&
           edit->cursorPosition() == edit->selectionStart();
}

class TypedTextStays : public QObject {
public:
    TypedTextStays(QComboBox* combo, QLineEdit* edit)
        : QObject(combo)
        , m_edit(edit) {
        // The combo box hands its focus events to its line edit directly, past any filter of
        // the line edit: both are watched.
        combo->installEventFilter(this);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Before the line edit itself hears of it, so that editingFinished sees the typed text.
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // The list dropping down is not a leave.
            if (reason != Qt::PopupFocusReason && showsProposal(m_edit))
                m_edit->setText(m_edit->text().left(m_edit->selectionStart()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_edit;
};

void upperKeepingCursor(QLineEdit* edit, const QString& text) {
    const QString upper = text.toUpper();
    if (upper == text)
        return;
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(cursor);
}

} // namespace

void capitals(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [edit](const QString& t) { upperKeepingCursor(edit, t); });
}

void capitals(QComboBox* combo) {
    if (QLineEdit* edit = combo->lineEdit())
        capitals(edit);
}

void tableText(QLineEdit* edit, int maxLength) {
    edit->setMaxLength(maxLength);
    edit->setValidator(new TableTextValidator(edit));
}

QString typedText(const QComboBox* combo) {
    const QLineEdit* edit = combo->lineEdit();
    if (!edit)
        return combo->currentText();
    const QString text = edit->text();
    // Inline completion shows the rest of an item after what was typed, selected.
    if (edit->hasSelectedText() && edit->selectionEnd() == text.size())
        return text.left(edit->selectionStart());
    return text;
}

void keepTypedText(QComboBox* combo) {
    if (QLineEdit* edit = combo->lineEdit())
        new TypedTextStays(combo, edit);
}

void fitLongItems(QComboBox* combo) {
    // Sized by a few characters, not by its longest item (a lessee may have 250); the list
    // that drops down shows the items whole.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    // Every item is one line of the same font: the list lays out 20,000 names without
    // measuring each of them.
    if (auto* list = qobject_cast<QListView*>(combo->view()))
        list->setUniformItemSizes(true);
}

namespace {
// Short codes show whole (a C.N.P. has 13 digits), however a long neighbour squeezes them; a
// long text shows at least half of what it takes (up to 40 characters) in any font.
int textRoom(const QFontMetrics& metrics, int limit) {
    const QString widest(std::min(limit, 13), u'0');
    const int half = metrics.averageCharWidth() * std::min(limit / 2, 40);
    return std::max(metrics.horizontalAdvance(widest), half);
}
} // namespace

void roomForLimit(QLineEdit* edit, int limit) {
    edit->setMinimumWidth(textRoom(edit->fontMetrics(), limit) + 16); // frame and margins
}

void roomForLimit(QComboBox* combo, int limit) {
    // The box around a text part of that width, as the combo box's style draws it.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QSize text(textRoom(combo->fontMetrics(), limit) + 4, combo->fontMetrics().height());
    combo->setMinimumWidth(
        combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo).width());
}

QLineEdit* textField(QWidget* parent, const char* name, int limit, bool upper) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    roomForLimit(e, limit);
    tableText(e, limit);
    if (upper)
        capitals(e);
    return e;
}

QComboBox* comboField(QWidget* parent, const char* name, int limit, bool upper) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    fitLongItems(c);
    roomForLimit(c, limit);
    tableText(c->lineEdit(), limit);
    if (upper)
        capitals(c);
    return c;
}

QDateEdit* dateField(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(u"dd.MM.yyyy"_s);
    d->setDateRange(QDate(1900, 1, 1), QDate(2100, 12, 31));
    d->setDate(QDate::currentDate());
    new DateTyping(d);
    return d;
}

QPlainTextEdit* memoField(QWidget* parent, const char* name, int limit) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setTabChangesFocus(true);
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, limit] {
        if (m->toPlainText().size() > limit) {
            m->setPlainText(m->toPlainText().left(limit));
            m->moveCursor(QTextCursor::End);
        }
    });
    return m;
}

void addLabelled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field,
                 int span) {
    grid->addWidget(new QLabel(caption, grid->parentWidget()), row, column);
    grid->addWidget(field, row, column + 1, 1, span);
}

QLabel* editorHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(u"HeaderL"_s);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    heading->setFont(big);
    heading->setStyleSheet(u"color: #1f3b73;"_s);
    return heading;
}

QHBoxLayout* saveAndCancelButtons(QDialog* dialog, platform::Interaction& ui,
                                  std::function<void()> save) {
    auto* memo = new QPushButton(u"&Memoreaza"_s, dialog);
    memo->setObjectName(u"MemoBut"_s);
    auto* close = new QPushButton(u"&Renunt"_s, dialog);
    close->setObjectName(u"CloseBut"_s);
    for (QPushButton* b : {memo, close}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
    }
    QObject::connect(memo, &QPushButton::clicked, dialog,
                     [&ui, save = std::move(save)] { guarded(ui, save); });
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(memo);
    row->addWidget(close);
    return row;
}

void EnterMovesOn::watch(QWidget* w) {
    w->installEventFilter(this);
    // Keys typed into a combo box or a date field reach their owner first, which hands them to
    // its line edit past any filter: the owner is watched too.
    if (QWidget* owner = w->parentWidget();
        qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner))
        owner->installEventFilter(this);
}

bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* w = qobject_cast<QWidget*>(watched);
            // The line edit inside a combo box or a date field hands the focus on from its owner.
            if (w && (qobject_cast<QComboBox*>(w->parentWidget()) ||
                      qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
                w = w->parentWidget();
            if (w) {
                // The next control that takes Tab, not a part of this one (a combo box's or a
                // date field's own line edit follows it in the chain).
                QWidget* next = w->nextInFocusChain();
                while (next && next != w &&
                       (w->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) ||
                        !next->isVisibleTo(w->window()) || !next->isEnabled()))
                    next = next->nextInFocusChain();
                if (next && next != w)
                    next->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
