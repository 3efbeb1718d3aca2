/*
 * Shows the program's modal message box and turns the button pressed into an answer number. Mesaj
 * has prepare set the texts, colours, icon and buttons, then centres the box and runs it until a
 * button or a closing action ends it through done(). The one dialog can be used for message after
 * message, so prepare sets the state of every button anew. m_first, the leftmost button shown,
 * links the two steps: prepare picks it and showEvent gives it the focus.
 */
#include "ui/app/terori.h"

#include "platform/interaction.h"
#include "ui/app/gradientpanel.h"
#include "ui/widgets/messageicons.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

namespace ui {

namespace {

constexpr int ClientWidth = 336;
constexpr int ClientHeight = 171;
constexpr int TopPanelHeight = 49;
constexpr int BottomPanelHeight = 42;
constexpr int ButtonWidth = 72;
constexpr int ButtonHeight = 25;
// The bottom panel begins at 171 - 42 = 129 and the buttons reach from 138 to 163, so they lie
// inside it. Changing one of these heights means checking the others.
constexpr int ButtonTop = 138;

// The box works on the numbers the seam's kinds, buttons and answers are made of.
template <class E>
constexpr int number(E value) {
    // Being constexpr, the result can serve as a case label and fill the constant table in
    // prepare.
    return static_cast<int>(value);
}

// `from` is the colour at the panel's right edge and `to` the one at the left. The darker `to`
// therefore lies behind the white heading.
struct KindLook {
    QColor from;
    QColor to;
};

// Any number other than the three named kinds gets the red error look. titleForKind and the beep
// in Mesaj draw the same line, so a new kind has to be added in all three.
KindLook lookForKind(int kind) {
    switch (kind) {
    case number(platform::MessageKind::Warning):
        return {QColor(183, 177, 138), QColor(56, 54, 35)};
    case number(platform::MessageKind::Information):
        return {QColor(225, 222, 250), QColor(0, 0, 187)};
    case number(platform::MessageKind::Confirmation):
        return {QColor(129, 162, 211), QColor(54, 95, 156)};
    default:
        return {QColor(255, 213, 213), QColor(255, 0, 0)};
    }
}

// The text as the box shows it: every line end ("\r\n", "\r" or "\n") a line break, no empty
// line before or after the text, and a break allowed after every path separator of a long word
// (a file's path), so that it wraps instead of running out of the box at both sides.
QString shownText(const QString& text) {
    QString lines = text;
    // The pair "\r\n" must go first; if "\r" were replaced before it, each such line end would
    // become two breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    while (lines.startsWith(u'\n'))
        lines.remove(0, 1);
    while (lines.endsWith(u'\n'))
        lines.chop(1);
    // Only words too long for a line get places to wrap; others are shown as they are.
    static const QRegularExpression longWord(QStringLiteral("\\S{25,}"));
    const QChar breakHere(0x200B); // zero-width space: a place to wrap, nothing shown
    QString out;
    qsizetype done = 0;
    // `done` is the end of the part already copied, so the text between long words passes through
    // unchanged. A match has at least 25 characters without white space.
    for (auto it = longWord.globalMatch(lines); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(lines).mid(done, m.capturedStart() - done);
        int run = 0;
        for (const QChar c : m.capturedView()) {
            out += c;
            // A break comes after each separator, or after 24 characters without one: a word of 30
            // letters is split into 24 and 6. Counting starts again after each break.
            if (++run >= 24 || c == u'/' || c == u'\\') {
                out += breakHere;
                run = 0;
            }
        }
        done = m.capturedEnd();
    }
    // Copies what follows the last long word, or the whole text when there was none.
    out += QStringView(lines).mid(done);
    return out;
}

} // namespace

TErori::TErori(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_beep([] { QApplication::beep(); }) {
    setObjectName(QStringLiteral("Erori"));
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(239, 239, 239));
    setPalette(pal);
    setAutoFillBackground(true);

    // The panels are created before the labels and buttons because later siblings are stacked on
    // top; created last, they would cover them.
    m_top = new GradientPanel(this);
    m_top->setObjectName(QStringLiteral("Panel1"));
    m_top->setGeometry(0, 0, ClientWidth, TopPanelHeight);
    m_bottom = new GradientPanel(this);
    m_bottom->setObjectName(QStringLiteral("Panel2"));
    m_bottom->setGeometry(0, ClientHeight - BottomPanelHeight, ClientWidth, BottomPanelHeight);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("Image1"));
    m_icon->setGeometry(8, 8, 32, 32);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 1.5);
    m_heading->setFont(bold);
    m_heading->move(48, 16);
    QPalette headingPalette = m_heading->palette();
    headingPalette.setColor(QPalette::WindowText, Qt::white);
    m_heading->setPalette(headingPalette);
    auto* shadow = new QGraphicsDropShadowEffect(m_heading);
    shadow->setBlurRadius(3);
    shadow->setOffset(1, 1);
    shadow->setColor(QColor(0, 0, 0, 160));
    m_heading->setGraphicsEffect(shadow);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("EroText"));
    m_text->setGeometry(8, 56, 321, 65);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText); // a file name is never read as markup

    m_buttons[0] = makeButton("BE1", QStringLiteral("&Da"), number(platform::Answer::Da));
    m_buttons[1] = makeButton("BE2", QStringLiteral("&Nu"), number(platform::Answer::Nu));
    m_buttons[2] = makeButton("BE3", QStringLiteral("&Renunt"), number(platform::Answer::Renunt));
    m_buttons[3] = makeButton("BE4", QStringLiteral("&OK"), number(platform::Answer::Ok));
    for (int i = 0; i + 1 < 4; ++i)
        setTabOrder(m_buttons[i], m_buttons[i + 1]);

    // Gives a new box a complete look before the first prepare.
    applyKind(number(platform::MessageKind::Warning));
}

QPushButton* TErori::makeButton(const char* name, const QString& caption, int result) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(ButtonWidth, ButtonHeight);
    b->move(0, ButtonTop);
    b->setCursor(Qt::PointingHandCursor);
    // With this set, Enter presses the button that has the focus, even if another was made the
    // default.
    b->setAutoDefault(true);
    b->hide();
    // The answer number itself becomes the dialog's result, which exec() returns to Mesaj.
    connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    return b;
}

QString TErori::titleForKind(int kind) {
    switch (kind) {
    case number(platform::MessageKind::Warning):
        return QStringLiteral("Atentie !");
    case number(platform::MessageKind::Information):
        return QStringLiteral("Informatie");
    case number(platform::MessageKind::Confirmation):
        return QStringLiteral("Confirmare");
    default:
        return QStringLiteral("Eroare");
    }
}

void TErori::applyKind(int kind) {
    setWindowTitle(titleForKind(kind));
    const KindLook look = lookForKind(kind);
    m_top->setColours(look.from, look.to);
    m_bottom->setColours(look.from, look.to);
    m_icon->setPixmap(drawMessageIcon(iconForKind(kind), 32, devicePixelRatioF()));
}

int TErori::prepare(const QString& heading, const QString& text, int buttons, int kind) {
    m_heading->setText(heading);
    // The heading was only given a position, so its size has to follow each new text.
    m_heading->adjustSize();
    m_text->setText(shownText(text));
    applyKind(kind);

    // Bit 4 is OK (the fourth button), bit 8 is Renunt (the third).
    static constexpr int bitOf[4] = {number(platform::Button::Da), number(platform::Button::Nu),
                                     number(platform::Button::Renunt),
                                     number(platform::Button::Ok)};
    int shown = 0;
    for (int i = 0; i < 4; ++i) {
        const bool on = (buttons & bitOf[i]) != 0;
        m_buttons[i]->setVisible(on);
        // Clears the default left by an earlier message; the first shown button gets it below.
        m_buttons[i]->setDefault(false);
        shown += on ? 1 : 0;
    }
    m_first = nullptr;
    if (shown == 0)
        return 0;
    // Spreads the buttons with equal gaps, counting 73 pixels for each. Two buttons give (342 -
    // 146) / 3 = 65, so they stand at 65 and 203; four give a gap of 10 and stand at 10, 93, 176
    // and 259.
    const int gap = (342 - 73 * shown) / (shown + 1);
    int k = 0;
    for (QPushButton* b : m_buttons) {
        // isHidden() tells what was set above. isVisible() would be false for all of them here, as
        // the box itself is not on the screen yet.
        if (b->isHidden())
            continue;
        ++k;
        b->move(k * (gap + 73) - 73, ButtonTop);
        b->raise();
        if (!m_first)
            m_first = b;
    }
    m_first->setDefault(true);
    return shown;
}

int TErori::Mesaj(const QString& heading, const QString& text, int buttons, int kind) {
    // With no known button bit the box could not be answered, so it is not shown and the caller
    // gets Renunt at once.
    if (prepare(heading, text, buttons, kind) == 0)
        return number(platform::Answer::Renunt);
    if (kind != number(platform::MessageKind::Warning) &&
        kind != number(platform::MessageKind::Information) &&
        kind != number(platform::MessageKind::Confirmation) && m_beep)
        m_beep();
    // The available area leaves out task bars and the like. The fixed size makes width() and
    // height() right even before the box is shown; without a screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    const int result = exec();
    // A result of 0 means that the box ended without an answer, and counts as Renunt.
    return result == QDialog::Rejected ? number(platform::Answer::Renunt) : result;
}

void TErori::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_first)
        m_first->setFocus(Qt::OtherFocusReason);
}

// Escape and the window's close button arrive here. The base class would end with 0; this gives
// the same number as the Renunt button, even when that button is not shown.
void TErori::reject() {
    done(number(platform::Answer::Renunt));
}

} // namespace ui
