#pragma once
// DateTyping: digits typed into a date field fill its day, month and year in that order, the
// way a date is read ("31032015" is 31.03.2015), whichever part a digit would otherwise edit
// and whether or not the half-typed date is a date yet. The date changes only when the digits
// make a valid date within the field's range; it never edits a date by itself.

#include <QObject>
#include <QString>

class QDateEdit;

namespace ui {

class DateTyping : public QObject {
public:
    // Watches `edit` and is owned by it.
    explicit DateTyping(QDateEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typeDigit(QChar digit);

    QDateEdit* m_edit;
    QString m_digits; // "ddMMyyyy" as typed so far over the shown date
    int m_next = -1;  // the place of the next digit in m_digits; -1 before the first
};

} // namespace ui
