/*
 * Asks for one new password and returns it, or nothing when the user cancels. Typing is turned to
 * upper case at once, and memorize() cleans the text, refuses an empty one with a hint and writes
 * the cleaned form back before it accepts. Execute() therefore returns the field as it stands.
 */
#include "ui/safety/teditpassf.h"

#include "sql/text.h"
#include "ui/widgets/problemhint.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

TEditPassF::TEditPassF(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("EditPassF"));
    setWindowTitle(QStringLiteral("Schimbare parola"));
    setModal(true);

    auto* label = new QLabel(QStringLiteral("Parola noua"), this);
    label->setObjectName(QStringLiteral("Label1"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("PassN"));
    m_edit->setMaxLength(40);
    m_edit->setMinimumWidth(240);
    label->setBuddy(m_edit);
    // Upper case as it is typed, keeping the cursor where it was.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText() does not emit textEdited, so this handler does not call itself again.
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = m_edit->cursorPosition();
            // Upper case can be longer than the typed text: "ß" becomes "SS", so 40 characters
            // could grow to 41. The text is cut back to the limit and the cursor held within it.
            m_edit->setText(upper.left(m_edit->maxLength()));
            m_edit->setCursorPosition(qMin(cursor, int(m_edit->text().size())));
        }
    });

    auto* memorize = new QPushButton(QStringLiteral("&Memoreaza"), this);
    memorize->setObjectName(QStringLiteral("MemoreazaB"));
    auto* cancel = new QPushButton(QStringLiteral("&Renunt"), this);
    cancel->setObjectName(QStringLiteral("RenuntB"));
    for (QPushButton* b : {memorize, cancel}) {
        b->setMinimumSize(88, 27);
        // Without this, Enter inside the dialog could press one of the buttons.
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(memorize);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(10);
    column->addWidget(label);
    column->addWidget(m_edit);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(memorize, &QPushButton::clicked, this, &TEditPassF::memorize);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves to the next control (it never closes the window by itself).
    m_edit->installEventFilter(this);
}

bool TEditPassF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true keeps the key from the line edit and from QDialog, so Enter does
            // nothing but move the focus.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEditPassF::memorize() {
    const QString cleaned = store::CleanText(m_edit->text());
    if (cleaned.isEmpty()) {
        ShowProblemHint(QStringLiteral("Nu ati scris nicio parola!"), m_edit);
        return;
    }
    // Execute() reads the field after the dialog closes, so the cleaned text has to be in it
    // before accept().
    m_edit->setText(cleaned);
    accept();
}

std::optional<QString> TEditPassF::Execute() {
    m_edit->clear();
    // Fixes the final size first, because the centring below uses width() and height().
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // The queued call waits for the event loop that exec() starts, so the focus is set after the
    // window is shown.
    QMetaObject::invokeMethod(
        this, [this] { m_edit->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_edit->text();
}

} // namespace ui
