/*
 * Catches digit key presses on a date field before the field handles them and writes each over one
 * place of an eight-digit text. The filter ends a run of typing by setting m_next to -1; typeDigit
 * starts one, fills the text, sets the date when it is valid and moves the current part along.
 */
#include "ui/widgets/datetyping.h"

#include <QDateEdit>
#include <QKeyEvent>

namespace ui {

using namespace Qt::Literals::StringLiterals;

namespace {
const QString DigitsFormat = u"ddMMyyyy"_s;

// Where the digits of a part of the date begin in "ddMMyyyy".
int placeOf(QDateTimeEdit::Section section) {
    switch (section) {
    case QDateTimeEdit::MonthSection:
        return 2;
    case QDateTimeEdit::YearSection:
        return 4;
    default:
        return 0;
    }
}
} // namespace

DateTyping::DateTyping(QDateEdit* edit)
    : QObject(edit)
    , m_edit(edit) {
    edit->installEventFilter(this);
}

bool DateTyping::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() == 1 && text[0].isDigit() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            typeDigit(text[0]);
            return true;
        }
        // Shift is spared because some keyboard layouts need it to type digits.
        if (key->key() != Qt::Key_Shift)
            m_next = -1; // any other key ends the typing of a date
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
        m_next = -1;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DateTyping::typeDigit(QChar digit) {
    // A new run starts at the current part, but after the eighth digit typing goes on at the day.
    if (m_next < 0 || m_next >= DigitsFormat.size()) {
        m_digits = m_edit->date().toString(DigitsFormat);
        // An invalid date formats to an empty text; 01012000 then gives the write below its eight
        // places.
        if (m_digits.size() != DigitsFormat.size())
            m_digits = QDate(2000, 1, 1).toString(DigitsFormat);
        m_next = m_next < 0 ? placeOf(m_edit->currentSection()) : 0;
    }
    m_digits[m_next++] = digit;
    // Over 15.02.2015, typing 3, 1, 0 leads to 31022015, which is no date, so the field keeps its
    // value until the next 3 makes 31032015.
    const QDate date = QDate::fromString(m_digits, DigitsFormat);
    if (date.isValid() && date >= m_edit->minimumDate() && date <= m_edit->maximumDate())
        m_edit->setDate(date);
    // The part the next digit fills shows as the current one.
    const int next = m_next < DigitsFormat.size() ? m_next : 0;
    m_edit->setCurrentSection(next < 2   ? QDateTimeEdit::DaySection
                              : next < 4 ? QDateTimeEdit::MonthSection
                                         : QDateTimeEdit::YearSection);
}

} // namespace ui
