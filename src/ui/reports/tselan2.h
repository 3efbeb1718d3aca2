#pragma once
// TSelAn2: the year dialog of the yearly reports (caption "Rapoarte"): a header the caller sets,
// "Alegeti Anul" with the current year and the two before it. It only gathers the year.

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;

class TSelAn2 : public QDialog {
    Q_OBJECT
public:
    explicit TSelAn2(QWidget* parent = nullptr);

    // Shows the dialog modally with `header`; the list holds today's year and the two before it,
    // today's selected. True after "&Am ales", false after "&Renunt" or Esc.
    bool Execute(const QString& header, const QDate& today = QDate::currentDate());
    int year() const;

private:
    QLabel* m_header = nullptr;
    QComboBox* m_anul = nullptr;
};
