#pragma once
// Small behaviours the editors and search panels share: capitals while typing, text limited to
// what the tables' code page can hold, Enter moving on; the number field is numberfield.h.

#include "ui/widgets/numberfield.h"

#include <QObject>

#include <functional>

class QComboBox;
class QDateEdit;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

namespace platform {
class Interaction;
}

namespace ui {

// Turns every typed letter into a capital (the cursor stays where it was).
void capitals(QLineEdit* edit);
void capitals(QComboBox* combo); // an editable combo box
// Accepts only text that code page 1250 can hold (so nothing typed is lost in the tables).
void tableText(QLineEdit* edit, int maxLength);
// What the user typed into an editable combo box, without the rest of an item that inline
// completion shows selected after it.
QString typedText(const QComboBox* combo);

// Leaving the field keeps what was typed: the rest of an item that inline completion proposes
// (shown selected after the cursor) is dropped instead of taken.
void keepTypedText(QComboBox* combo);

// A combo box as wide as a few characters instead of its longest item.
void fitLongItems(QComboBox* combo);

// Room, in the field's own font, for what it takes: a short code (up to 13 characters) whole,
// a long text at least half of it (up to 40 characters).
void roomForLimit(QLineEdit* edit, int limit);
void roomForLimit(QComboBox* combo, int limit); // its text part

// Editor fields, named for tests and hints: text limited to the code page (capitals unless
// `upper` is false), and an editable combo box that adds nothing typed to its list; both with
// room for what they take.
QLineEdit* textField(QWidget* parent, const char* name, int limit, bool upper = true);
QComboBox* comboField(QWidget* parent, const char* name, int limit, bool upper = true);
// A date picked from a calendar or typed as digits (DateTyping), shown "dd.MM.yyyy", between
// 01.01.1900 and 31.12.2100, today to begin with.
QDateEdit* dateField(QWidget* parent, const char* name);
// Text of several lines cut at `limit` characters; Tab moves on instead of typing a tab.
QPlainTextEdit* memoField(QWidget* parent, const char* name, int limit);

// Puts a label reading `caption` at (row, column) of `grid` and `field` right of it, `span`
// columns wide.
void addLabelled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field,
                 int span = 1);

// The large heading of an editor ("Adaugare Contract").
QLabel* editorHeading(const QString& text, QWidget* parent);
// "&Memoreaza" (MemoBut, running `save` inside the error guard) and "&Renunt" (CloseBut), at
// the right of a row.
QHBoxLayout* saveAndCancelButtons(QDialog* dialog, platform::Interaction& ui,
                                  std::function<void()> save);

// Enter in any of the watched widgets moves the focus to the next control of their window.
class EnterMovesOn : public QObject {
public:
    explicit EnterMovesOn(QObject* parent)
        : QObject(parent) {}
    void watch(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ui
