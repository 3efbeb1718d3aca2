#pragma once
// TPerSelect: the period dialog of the reports over a period (caption set by the caller): the
// start and end days, six months back from today at creation. It keeps whether the last showing
// ended with a confirmed choice; an end before the start is refused with a balloon.

#include "platform/interaction.h"

#include <QDate>
#include <QDialog>

class QDateEdit;

class TPerSelect : public QDialog {
    Q_OBJECT
public:
    TPerSelect(platform::Interaction& ui, const QDate& today = QDate::currentDate(),
               QWidget* parent = nullptr);

    // Sets `title` as the caption and shows the dialog modally; true only after "&Am ales".
    bool ShowWithTitle(const QString& title);
    QDate from() const;
    QDate to() const;

private:
    platform::Interaction& m_ui;
    QDateEdit* m_data0 = nullptr;
    QDateEdit* m_data1 = nullptr;
    bool m_chosen = false;
};
